#pragma once

#include <QtGlobal>

namespace vf::grid {

// A cell or text colour; an invalid colour means "the grid's default".
struct Color {
    quint8 r = 0, g = 0, b = 0;
    bool valid = false;

    static constexpr Color rgb(int red, int green, int blue)
    {
        return Color { quint8(red), quint8(green), quint8(blue), true };
    }
    // 0xRRGGBB, as the hexadecimal colours of the screens are written (E0E0E0, FFFFFF).
    static constexpr Color hex(quint32 rrggbb)
    {
        return rgb(int((rrggbb >> 16) & 0xFF), int((rrggbb >> 8) & 0xFF), int(rrggbb & 0xFF));
    }
    // A VB/OLE colour value: 0x00BBGGRR (vbRed is &HFF).
    static constexpr Color fromOle(quint32 bbggrr)
    {
        return rgb(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
    }
    constexpr bool isValid() const { return valid; }
    constexpr quint32 toHex() const { return (quint32(r) << 16) | (quint32(g) << 8) | b; }

    friend constexpr bool operator==(const Color& a, const Color& c)
    {
        return a.valid == c.valid && (!a.valid || (a.r == c.r && a.g == c.g && a.b == c.b));
    }
};

inline constexpr Color kChildBackground = Color::rgb(224, 224, 224); // child records
inline constexpr Color kBlack = Color::rgb(0, 0, 0);
inline constexpr Color kWhite = Color::rgb(255, 255, 255);

} // namespace vf::grid
