/*
 * Replays a frame's overlay commands into Dear ImGui's foreground draw list and lets its OpenGL
 * backend draw them into the framebuffer that is bound. Init creates a private context, loads the
 * fonts and starts the backend; Draw does nothing until that has worked. Each command becomes an
 * optional filled box, then optional text placed by its alignment and clipped to its rectangle.
 * Commands are drawn in list order, so later ones cover earlier ones.
 */
#include "engine/render/gl/GlOverlayRenderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>

#include "engine/render/gl/GlApi.h"
#include "engine/ui/BuiltinFonts.h"
#include "engine/ui/Overlay.h"

namespace engine::gl {

namespace {

ImU32 ToImColor(Color c) {
    return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a});
}

}  // namespace

GlOverlayRenderer::~GlOverlayRenderer() {
    if (m_context) {
        // Shutdown works on the current context, and needs it alive, so the context is chosen
        // first and destroyed last.
        ImGui::SetCurrentContext(m_context);
        if (m_backend) {
            ImGui_ImplOpenGL3_Shutdown();
        }
        ImGui::DestroyContext(m_context);
    }
}

bool GlOverlayRenderer::Init() {
    m_context = ImGui::CreateContext();
    ImGui::SetCurrentContext(m_context);
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep the library from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The library aborts on a missing font file, so the file is checked first.
    const std::filesystem::path file = std::filesystem::path(kSystemFontDir) / "DejaVuSans.ttf";
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        // Ascending order matters: FontFor takes the first size that is large enough.
        for (float size : {14.0f, 20.0f, 28.0f, 40.0f, 56.0f}) {
            if (ImFont* f = io.Fonts->AddFontFromFileTTF(file.string().c_str(), size)) {
                m_fonts.emplace_back(size, f);
            }
        }
    }
    // Guarantees one entry, which FontFor relies on when it falls back to the last.
    if (m_fonts.empty()) {
        m_fonts.emplace_back(13.0f, io.Fonts->AddFontDefault());
    }
    m_backend = ImGui_ImplOpenGL3_Init(kGlslVersion);
    return m_backend;
}

// Size 16 gets the 20 font and is scaled down; 60 is above them all and gets the 56 one.
ImFont* GlOverlayRenderer::FontFor(float size) const {
    for (const auto& [s, f] : m_fonts) {
        if (s >= size) {
            return f;
        }
    }
    return m_fonts.back().second;
}

void GlOverlayRenderer::Draw(const std::vector<OverlayCommand>& commands, int width, int height) {
    if (!m_backend || commands.empty()) {
        return;
    }
    ImGui::SetCurrentContext(m_context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    for (const OverlayCommand& c : commands) {
        const ImVec2 a{c.rect.x, c.rect.y};
        const ImVec2 b{c.rect.XMax(), c.rect.YMax()};
        Color bg = c.style.background;
        if (c.kind == OverlayCommand::Kind::Button) {
            // Pressed wins over hovered: a grey of 0.50 becomes 0.44 when pressed and 0.58 when
            // hovered.
            const float lift = c.pressed ? -0.06f : (c.hovered ? 0.08f : 0.0f);
            bg = {bg.r + lift, bg.g + lift, bg.b + lift, bg.a};
        }
        if (bg.a > 0.0f) {
            dl->AddRectFilled(a, b, ToImColor(bg),
                              c.kind == OverlayCommand::Kind::Button ? 6.0f : 0.0f);
        }
        if (c.text.empty()) {
            continue;
        }
        const float size = static_cast<float>(std::max(1, c.style.fontSize));
        ImFont* font = FontFor(size);
        const float wrap = c.style.wordWrap ? c.rect.width : 0.0f;
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, c.text.c_str());
        // The alignments count row by row, three to a row: 5 is column 2, row 1, so right and
        // middle.
        const int column = static_cast<int>(c.style.alignment) % 3;
        const int row = static_cast<int>(c.style.alignment) / 3;
        ImVec2 p = a;
        if (column == 1) {
            p.x += (c.rect.width - extent.x) * 0.5f;
        }
        if (column == 2) {
            p.x += c.rect.width - extent.x;
        }
        if (row == 1) {
            p.y += (c.rect.height - extent.y) * 0.5f;
        }
        if (row == 2) {
            p.y += c.rect.height - extent.y;
        }
        const ImVec4 clip{a.x, a.y, b.x, b.y};
        if (c.style.outline) {
            // The outline is the same text drawn eight times, one pixel off in each direction,
            // before the text itself. Its alpha follows the text's: 200 at full, 100 at half.
            const ImU32 dark = IM_COL32(0, 0, 0, static_cast<int>(200 * c.style.textColor.a));
            for (const ImVec2 d : {ImVec2{-1, 0}, ImVec2{1, 0}, ImVec2{0, -1}, ImVec2{0, 1},
                                   ImVec2{-1, -1}, ImVec2{1, 1}, ImVec2{-1, 1}, ImVec2{1, -1}}) {
                dl->AddText(font, size, {p.x + d.x, p.y + d.y}, dark, c.text.c_str(), nullptr, wrap,
                            &clip);
            }
        }
        dl->AddText(font, size, p, ToImColor(c.style.textColor), c.text.c_str(), nullptr, wrap,
                    &clip);
    }
    ImGui::Render();
    // The draw data is valid only after Render has closed the frame.
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine::gl
