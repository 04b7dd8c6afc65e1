#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/input/InputTypes.h"
#include "game/input/ScanSettings.h"

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace Korvex {
class AxisConfiguration;
class InputConfiguration;
}  // namespace Korvex

namespace range {

// The controls window: one row per action (a child of `rows` named after the action's button
// in the mapping, with a "Caption" text and "Keyboard" and "Controller" buttons, each with a
// "Label"), showing the key of the keyboard-and-mouse configuration and the button of the
// controller configuration. A tap on one starts a scan; the key or button found takes effect at
// once and the mapping file is saved. A key another action of the window has is swapped: that
// action takes the key this one had, so no action is left without one and no key does two
// things. Keys the game keeps (ControlKeys::KeptFor) are refused and the scan goes on. Escape
// cancels a scan, and otherwise closes the window back to `returnTo`.
//
// Without a pointer: the arrow keys or a controller's D-pad move a marked cell over the table,
// Enter or the south button starts its scan, and the east button (as Escape) goes back.
//
// Sits on the window object itself: it opens it, and steps only while it is shown.
class ControlsScreen final : public engine::Component {
public:
    // Runs after the screens' own steps, so the Escape that closes this window is not also
    // taken by the home screen for the window below.
    static constexpr int kExecutionOrder = 100;

    // The window shown again when this one closes (the settings window); hidden meanwhile.
    engine::Ref<engine::GameObject> returnTo;
    engine::Ref<engine::GameObject> rows;
    engine::Ref<engine::Text> message;
    float scanTimeout = 5.0f;  // seconds
    // The colour of the key or button waiting for its new binding.
    engine::Color scanningColor{0.88f, 0.54f, 0.18f, 1.0f};
    // The colour of the cell the arrow keys or the D-pad have reached.
    engine::Color focusColor{0.36f, 0.62f, 0.92f, 1.0f};
    std::string keyboardConfiguration = "KeyboardAndMouse";
    std::string controllerConfiguration = "Gamepad";

    void Update() override;
    void OnDisable() override;

    void Open();
    void Close();
    // Scans for a key (keyboard or mouse) / a button of the first controller for the action.
    void RebindKey(std::string_view action);
    void RebindButton(std::string_view action);
    // The shipped configurations again, saved.
    void ResetToDefaults();

    bool IsScanning() const { return m_scanning; }

    // Set when the saved mapping could not be read at start; shown when the window opens.
    static inline bool savedMappingDamaged = false;

    static void Register(engine::TypeRegistry& registry);

private:
    enum class Column { Keyboard, Controller };

    void Refresh();
    void StartRebind(std::string_view action, Column column);
    bool OnScan(const Korvex::ScanResult& result);
    bool Apply(Korvex::InputKey key);
    void EndScan(std::string text);
    void FindCells();
    // Every cell in its colour: the scanning one, the marked one, the others as drawn.
    void Paint();
    // The arrow keys and the D-pad move the mark; Enter or A scans for it, B closes.
    void Navigate();
    void Say(std::string text);
    void ShowCountdown();
    const std::string& ConfigurationOf(Column column) const;
    std::string Caption(std::string_view action) const;
    std::string KeysOf(const Korvex::AxisConfiguration* record) const;

    bool m_scanning = false;
    Column m_column = Column::Keyboard;
    std::string m_action;
    float m_scanStart = 0.0f;
    int m_countdownShown = -1;
    // Counts scans started here, so the end of a replaced scan is not taken for the current.
    uint64_t m_serial = 0;
    int m_scanEndFrame = -1;
    struct Cell {
        std::string action;
        Column column = Column::Keyboard;
        engine::Ref<engine::Image> image;
        engine::Color color;  // as the content drew it
    };
    // Row by row, the keyboard cell then the controller cell.
    std::vector<Cell> m_cells;
    // The marked cell; -1 until an arrow key or the D-pad is first pressed.
    int m_focus = -1;
    // The D-pad's axes in the last frame, so a push moves the mark once.
    float m_padX = 0.0f;
    float m_padY = 0.0f;
};

}  // namespace range
