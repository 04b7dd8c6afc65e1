// Index of this file:
//   [SECTION] what the screen shows
//   [SECTION] navigation, opening and closing
//   [SECTION] scanning and rebinding
//   [SECTION] reset, the frame and registration

#include "game/input/ControlsScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInput.h"
#include "engine/device/Input.h"
#include "engine/device/RawAxis.h"
#include "game/input/ControlKeys.h"
#include "game/input/InputConfigurationSet.h"
#include "game/input/InputManager.h"
#include "game/input/SavedInputMapping.h"

namespace range {

namespace {

using Korvex::AxisConfiguration;
using Korvex::InputKey;
using Korvex::InputManager;
using Korvex::ScanFlags;

constexpr const char* kChoose = "Choose a key or button to change it";
constexpr const char* kDamaged = "The saved controls could not be read: the defaults are in use";

// The scan's own clock, so the countdown shown is the time the scan has left.
float ScanClock() {
    // With the timescale ignored, the countdown goes on even while game time stands still.
    return InputManager::IgnoreTimescale() ? engine::Time::RealtimeSinceStartup()
                                           : engine::Time::GameTime();
}

engine::Text* LabelAt(engine::Transform* row, const char* cell) {
    engine::Transform* t = row ? row->Find(std::string(cell) + "/Label") : nullptr;
    return t ? t->GetGameObject().GetComponent<engine::Text>() : nullptr;
}

// Null without an input manager, for an unknown action, and for a record that is not a key button.
// Callers take null to mean that there is nothing to show or rebind, which keeps axes out of this
// screen.
std::shared_ptr<AxisConfiguration> KeyButton(const std::string& configuration,
                                             std::string_view action) {
    if (!InputManager::Instance()) {
        return nullptr;
    }
    auto record = InputManager::GetAxisConfiguration(configuration, action);
    return record && record->type == Korvex::InputType::Button ? record : nullptr;
}

}  // namespace

// =================================================================================================
// [SECTION] what the screen shows

const std::string& ControlsScreen::ConfigurationOf(Column column) const {
    return column == Column::Keyboard ? keyboardConfiguration : controllerConfiguration;
}

// Falls back to the action's own name when the row, its "Caption" child or the text component is
// absent, so messages can always name the action.
std::string ControlsScreen::Caption(std::string_view action) const {
    engine::Transform* row = rows ? rows->GetTransform().Find(action) : nullptr;
    engine::Transform* caption = row ? row->Find("Caption") : nullptr;
    auto* text = caption ? caption->GetGameObject().GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : std::string(action);
}

// Lists the two positive slots only, for example "SPACE, LEFT SHIFT". A null record and a record
// with both slots empty read the same, "NOT SET".
std::string ControlsScreen::KeysOf(const AxisConfiguration* record) const {
    std::string out;
    if (record) {
        for (const InputKey key : {record->positive, record->altPositive}) {
            if (key != InputKey::None) {
                out += (out.empty() ? "" : ", ") + ControlKeys::Label(key);
            }
        }
    }
    return out.empty() ? ControlKeys::Label(InputKey::None) : out;
}

void ControlsScreen::Refresh() {
    if (!rows) {
        return;
    }
    // A row's object name is the action it stands for, so it must match the record's name in both
    // configurations. An action found in one of them only shows "NOT SET" in the other column.
    for (engine::Transform* row : rows->GetTransform().Children()) {
        const std::string& action = row->GetGameObject().Name();
        if (engine::Text* keyboard = LabelAt(row, "Keyboard")) {
            keyboard->SetText(KeysOf(KeyButton(keyboardConfiguration, action).get()));
        }
        if (engine::Text* controller = LabelAt(row, "Controller")) {
            controller->SetText(KeysOf(KeyButton(controllerConfiguration, action).get()));
        }
    }
}

void ControlsScreen::Say(std::string text) {
    if (message) {
        message->SetText(std::move(text));
    }
}

// Row r takes cells 2r (keyboard) and 2r + 1 (controller); Navigate relies on this order. A cell
// is therefore added even when its image is not found, as leaving it out would move all later
// cells to the wrong column.
void ControlsScreen::FindCells() {
    m_cells.clear();
    if (!rows) {
        return;
    }
    for (engine::Transform* row : rows->GetTransform().Children()) {
        for (const Column column : {Column::Keyboard, Column::Controller}) {
            Cell cell;
            cell.action = row->GetGameObject().Name();
            cell.column = column;
            if (engine::Transform* t =
                    row->Find(column == Column::Keyboard ? "Keyboard" : "Controller")) {
                cell.image = t->GetGameObject().GetComponent<engine::Image>();
            }
            if (cell.image) {
                // The resting colour, which Paint puts back. It has to be read before Paint first
                // tints the image.
                cell.color = cell.image->color;
            }
            m_cells.push_back(std::move(cell));
        }
    }
}

void ControlsScreen::Paint() {
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const Cell& cell = m_cells[i];
        engine::Image* image = cell.image.Get();
        if (!image) {
            continue;
        }
        // The cell being scanned takes its colour ahead of the focus. The two can be different
        // cells, since RebindKey and RebindButton leave the focus where it is.
        const bool scanned = m_scanning && cell.action == m_action && cell.column == m_column;
        image->color = scanned                          ? scanningColor
                       : static_cast<int>(i) == m_focus ? focusColor
                                                        : cell.color;
    }
}

// =================================================================================================
// [SECTION] navigation, opening and closing

void ControlsScreen::Navigate() {
    const engine::DeviceInput* device = engine::DeviceInput::Current();
    if (!device || m_cells.empty()) {
        return;
    }
    using engine::KeyCode;
    int down = 0;
    int right = 0;
    down += device->GetKeyDown(KeyCode::DownArrow) ? 1 : 0;
    down -= device->GetKeyDown(KeyCode::UpArrow) ? 1 : 0;
    right += device->GetKeyDown(KeyCode::RightArrow) ? 1 : 0;
    right -= device->GetKeyDown(KeyCode::LeftArrow) ? 1 : 0;
    // The D-pad reads as the first controller's axes 5 (right positive) and 6 (up positive).
    constexpr float kPushed = 0.5f;
    // A push counts once, on the frame it crosses the threshold: x = 1 after m_padX = 0 moves
    // right, and x = 1 again on the next frame does nothing. The old values are therefore
    // overwritten only after all four comparisons.
    const float x = device->GetAxis({engine::RawAxis::Kind::Joystick, 0, 5});
    const float y = device->GetAxis({engine::RawAxis::Kind::Joystick, 0, 6});
    right += (x > kPushed && m_padX <= kPushed) ? 1 : 0;
    right -= (x < -kPushed && m_padX >= -kPushed) ? 1 : 0;
    down -= (y > kPushed && m_padY <= kPushed) ? 1 : 0;
    down += (y < -kPushed && m_padY >= -kPushed) ? 1 : 0;
    m_padX = x;
    m_padY = y;
    if (down != 0 || right != 0) {
        const int rowsCount = static_cast<int>(m_cells.size()) / 2;
        // With nothing focused, the first press in whatever direction only lands on the first
        // cell.
        if (m_focus < 0) {
            m_focus = 0;
        } else {
            // Cell 3 is row 1, controller column; down leads to row 2 and so to cell 5. With only
            // two rows the clamp keeps the focus on 3. Cells come in pairs and the list is not
            // empty here, so there is at least one row and the clamp's bounds are in order.
            const int row = std::clamp(m_focus / 2 + down, 0, rowsCount - 1);
            const int column = std::clamp(m_focus % 2 + right, 0, 1);
            m_focus = row * 2 + column;
        }
        Paint();
    }
    const bool confirm = device->GetKeyDown(KeyCode::Return) ||
                         device->GetKeyDown(KeyCode::KeypadEnter) ||
                         device->GetKeyDown(KeyCode::JoystickButton0);
    if (confirm && m_focus >= 0 && m_focus < static_cast<int>(m_cells.size())) {
        const Cell& cell = m_cells[static_cast<size_t>(m_focus)];
        StartRebind(cell.action, cell.column);
    } else if (device->GetKeyDown(KeyCode::JoystickButton1)) {
        Close();
    }
}

void ControlsScreen::Open() {
    GetGameObject().SetActive(true);
    // The cells are looked up once. On a later visit the images may still carry the focus tint
    // from last time, which FindCells would store as their resting colour.
    if (m_cells.empty()) {
        FindCells();
    }
    // Each visit starts with no focus, and painting now clears a tint left from the last one.
    m_focus = -1;
    Paint();
    if (returnTo) {
        returnTo->SetActive(false);
    }
    Refresh();
    Say(savedMappingDamaged ? kDamaged : kChoose);
}

void ControlsScreen::Close() {
    // Ends a running scan before the screen goes. Should deactivation call OnDisable again, that
    // call returns at once because m_scanning is already false.
    OnDisable();
    GetGameObject().SetActive(false);
    if (returnTo) {
        returnTo->SetActive(true);
    }
}

// A scan left running would bind the next key pressed anywhere in the game.
void ControlsScreen::OnDisable() {
    if (!m_scanning) {
        return;
    }
    // The flag is cleared and the serial moved on before CancelScan, so if cancelling calls the
    // scan's handler, the handler sees a finished scan and leaves the screen and its message
    // alone.
    m_scanning = false;
    Paint();
    ++m_serial;
    if (InputManager::Instance() && InputManager::IsScanning()) {
        InputManager::CancelScan();
    }
}

// =================================================================================================
// [SECTION] scanning and rebinding

void ControlsScreen::RebindKey(std::string_view action) {
    StartRebind(action, Column::Keyboard);
}

void ControlsScreen::RebindButton(std::string_view action) {
    StartRebind(action, Column::Controller);
}

void ControlsScreen::StartRebind(std::string_view action, Column column) {
    if (!InputManager::Instance()) {
        Say("The controls cannot be changed: there is no input manager");
        return;
    }
    if (!KeyButton(ConfigurationOf(column), action)) {
        Say(Caption(action) + " has no " +
            (column == Column::Keyboard ? "key" : "controller button") + " to change");
        return;
    }
    m_action = std::string(action);
    m_column = column;
    // Each scan gets its own number, and the handler compares it with the latest one. A late
    // result from an earlier scan thus cannot bind a key to the action chosen since.
    const uint64_t serial = ++m_serial;
    Korvex::ScanSettings settings;
    // Keys in a controller scan only to hear Escape. Any controller is heard, as the on-screen
    // controls answer any (see MappedKeys).
    settings.scanFlags =
        column == Column::Keyboard ? ScanFlags::Key : ScanFlags::JoystickButton | ScanFlags::Key;
    settings.timeout = scanTimeout;
    // The handler holds a reference it can test, not a bare pointer, because the screen may be
    // gone when the result comes.
    engine::Ref<ControlsScreen> self(this);
    // Set before StartScan, as the handler ignores results while it is false. It is taken back
    // below if no scan is running after the call.
    m_scanning = true;
    InputManager::StartScan(settings, [self, serial](const Korvex::ScanResult& result) {
        ControlsScreen* screen = self.Get();
        if (!screen || screen->m_serial != serial || !screen->m_scanning) {
            return true;
        }
        return screen->OnScan(result);
    });
    if (!InputManager::IsScanning()) {
        m_scanning = false;
        Say("The controls cannot be changed now");
        return;
    }
    Paint();
    m_scanStart = ScanClock();
    // The countdown never goes below 0, so -1 makes the first ShowCountdown write its text.
    m_countdownShown = -1;
    ShowCountdown();
}

void ControlsScreen::ShowCountdown() {
    // Rounded up, so with a timeout of 5 and 1.2 seconds gone the 3.8 left shows as 4, and 0
    // appears only when the time is used up. The text is rewritten only when this number changes,
    // so a refusal from OnScan stands until then.
    const int left =
        std::max(0, static_cast<int>(std::ceil(scanTimeout - (ScanClock() - m_scanStart))));
    if (left == m_countdownShown) {
        return;
    }
    m_countdownShown = left;
    const char* what = m_column == Column::Keyboard ? "a key" : "a controller button";
    Say(Caption(m_action) + ": press " + what + ", or Escape to cancel (" + std::to_string(left) +
        ")");
}

// The common end of a scan that gave an answer or ran out. Clearing the flag before Paint takes
// the scan colour off the cell, and the stored frame number makes Update ignore the input that
// ended the scan.
void ControlsScreen::EndScan(std::string text) {
    m_scanning = false;
    Paint();
    m_scanEndFrame = engine::Time::FrameCount();
    Refresh();
    Say(std::move(text));
}

// Returns true when the scan is over and false to go on listening, which happens after a key that
// cannot be used.
bool ControlsScreen::OnScan(const Korvex::ScanResult& result) {
    const auto record = KeyButton(ConfigurationOf(m_column), m_action);
    const std::string stays = Caption(m_action) + " stays " + KeysOf(record.get());
    // A result with no flags carries no key: the time ran out.
    if (result.scanFlags == ScanFlags::None) {
        EndScan(
            (m_column == Column::Keyboard ? "No key was pressed: " : "No button was pressed: ") +
            stays);
        return true;
    }
    // Tested before the column, because a controller scan drops every other keyboard key just
    // below.
    if (result.scanFlags == ScanFlags::Key && result.key == InputKey::Escape) {
        EndScan("Cancelled: " + stays);
        return true;
    }
    if (result.scanFlags == ScanFlags::Key && m_column == Column::Controller) {
        return false;
    }
    // A kept key does not end the scan; the player can press another in the time left.
    if (const char* kept = ControlKeys::KeptFor(result.key)) {
        Say(ControlKeys::Label(result.key) + " " + kept +
            " and cannot be given to an action: press another " +
            (m_column == Column::Keyboard ? "key" : "button"));
        return false;
    }
    // Stored as the first controller's button, the way the shipped configuration names them.
    InputKey key = result.key;
    // JoystickButton3 becomes Joystick1Button3. Apply finds the present holder by comparing codes,
    // so one button must not be stored under two codes.
    if (result.scanFlags == ScanFlags::JoystickButton) {
        key = static_cast<InputKey>(static_cast<int>(InputKey::Joystick1Button0) +
                                    static_cast<int>(key) -
                                    static_cast<int>(InputKey::JoystickButton0));
    }
    return Apply(key);
}

// The key goes to the action's first slot; whichever slot of the window's actions had it takes
// the key the action had, so the two trade places.
bool ControlsScreen::Apply(InputKey key) {
    const std::string& configuration = ConfigurationOf(m_column);
    const auto record = KeyButton(configuration, m_action);
    if (!record) {
        EndScan(Caption(m_action) + " is gone from the controls");
        return true;
    }
    const InputKey old = record->positive;
    // Points into a record that the configuration owns, so it stays valid after the loop's own
    // pointer to that record is gone.
    InputKey* holderSlot = nullptr;
    std::string holder;
    // Choosing the key the action already has leaves nothing to trade, so the search is skipped.
    if (rows && key != old) {
        for (engine::Transform* row : rows->GetTransform().Children()) {
            const std::string& other = row->GetGameObject().Name();
            const auto r = KeyButton(configuration, other);
            if (!r) {
                continue;
            }
            // The action's own second slot is searched too. If the key is there, the action's two
            // slots swap: SPACE and C become C and SPACE.
            if (r->altPositive == key) {
                holderSlot = &r->altPositive;
            } else if (r != record && r->positive == key) {
                holderSlot = &r->positive;
            }
            if (holderSlot) {
                holder = other;
                break;
            }
        }
    }
    // If Jump has SPACE and Crouch has C, giving C to Jump leaves SPACE on Crouch. If Jump had no
    // key, the slot that held C becomes empty.
    record->positive = key;
    if (holderSlot) {
        *holderSlot = old;
    }
    std::string text = Caption(m_action) + " is now " + ControlKeys::Label(key);
    // A swap inside one action needs no word about another. An empty old key reads "none" here
    // because "NOT SET" would not fit the sentence.
    if (holderSlot && holder != m_action) {
        text += ". " + ControlKeys::Label(key) + " was on " + Caption(holder) + ", which now has " +
                (old == InputKey::None ? std::string("none") : ControlKeys::Label(old));
    }
    // A failed save does not undo the change: the new binding stays in use and the reason is added
    // to the message.
    if (const auto problem = SavedInputMapping::Save()) {
        text += ", but it is not saved: " + *problem;
    }
    EndScan(std::move(text));
    return true;
}

// =================================================================================================
// [SECTION] reset, the frame and registration

void ControlsScreen::ResetToDefaults() {
    InputManager* manager = InputManager::Instance();
    if (!manager || !manager->configurationFile) {
        Say("There are no default controls to go back to");
        return;
    }
    // Stops a running scan before the records it would write to are replaced.
    OnDisable();
    Korvex::ConfigurationList list;
    if (const auto& shipped = manager->configurationFile->parameters.inputConfigurations) {
        for (const auto& configuration : *shipped) {
            if (configuration) {
                // Copies are handed over because rebinding writes into the records in use; sharing
                // the shipped ones would let a rebind alter the defaults themselves.
                list.push_back(Korvex::InputConfiguration::Duplicate(*configuration));
            }
        }
    }
    // The new list must be in place before Reinitialize, so that the manager starts over with the
    // new records.
    manager->SetInputConfigurations(std::move(list));
    InputManager::Reinitialize();
    // Cleared so that the next Open shows the usual prompt instead of the warning about damaged
    // controls.
    savedMappingDamaged = false;
    std::string text = "The default controls are back";
    if (const auto problem = SavedInputMapping::Save()) {
        text += ", but they are not saved: " + *problem;
    }
    Refresh();
    Say(std::move(text));
}

void ControlsScreen::Update() {
    // While a scan runs, Escape and the arrow keys belong to it, so neither closing nor navigation
    // is handled.
    if (m_scanning) {
        ShowCountdown();
        return;
    }
    // Nothing on the frame a scan ended: not the Escape that cancelled it, nor the key it found.
    if (engine::Time::FrameCount() == m_scanEndFrame) {
        return;
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        Close();
        return;
    }
    Navigate();
}

// The rebind operations take only an action's name; choosing RebindKey or RebindButton settles the
// column.
void ControlsScreen::Register(engine::TypeRegistry& registry) {
    registry.Component<ControlsScreen>("ControlsScreen")
        .Field("returnTo", &ControlsScreen::returnTo)
        .Field("rows", &ControlsScreen::rows)
        .Field("message", &ControlsScreen::message)
        .Field("scanTimeout", &ControlsScreen::scanTimeout)
        .Field("scanningColor", &ControlsScreen::scanningColor)
        .Field("focusColor", &ControlsScreen::focusColor)
        .Field("keyboardConfiguration", &ControlsScreen::keyboardConfiguration)
        .Field("controllerConfiguration", &ControlsScreen::controllerConfiguration)
        .Operation("Open", &ControlsScreen::Open)
        .Operation("Close", &ControlsScreen::Close)
        .Operation("RebindKey", &ControlsScreen::RebindKey)
        .Operation("RebindButton", &ControlsScreen::RebindButton)
        .Operation("ResetToDefaults", &ControlsScreen::ResetToDefaults)
        .ExecutionOrder(kExecutionOrder);
}

}  // namespace range
