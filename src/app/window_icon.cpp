#include "src/app/app_context.hpp"

namespace korvel::app {
namespace {

// The emblem: four orange lobes around the centre and a small dot in each corner, drawn once
// at compile time into read-only data.
constexpr bool inside_circle(int x, int y, int cx, int cy, int r) {
  const int dx = 2 * x + 1 - 2 * cx;
  const int dy = 2 * y + 1 - 2 * cy;
  return dx * dx + dy * dy <= 4 * r * r;
}

constexpr WindowIcon draw_icon() {
  WindowIcon pixels{};
  constexpr int lobe = 6;
  constexpr int offset = 6;
  for (int y = 0; y < window_icon_size; ++y) {
    for (int x = 0; x < window_icon_size; ++x) {
      const bool lobes = inside_circle(x, y, 16 - offset, 16, lobe) || inside_circle(x, y, 16 + offset, 16, lobe) ||
                         inside_circle(x, y, 16, 16 - offset, lobe) || inside_circle(x, y, 16, 16 + offset, lobe);
      const bool dots = inside_circle(x, y, 3, 3, 2) || inside_circle(x, y, 29, 3, 2) ||
                        inside_circle(x, y, 3, 29, 2) || inside_circle(x, y, 29, 29, 2);
      if (lobes || dots) {
        const std::size_t at = static_cast<std::size_t>((y * window_icon_size + x) * 4);
        pixels[at] = 0xF2;
        pixels[at + 1] = 0x84;
        pixels[at + 2] = 0x1F;
        pixels[at + 3] = 0xFF;
      }
    }
  }
  return pixels;
}

constexpr WindowIcon icon = draw_icon();

}  // namespace

const WindowIcon& default_window_icon() { return icon; }

}  // namespace korvel::app
