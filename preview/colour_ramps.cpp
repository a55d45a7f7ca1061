#include "preview/colour_ramps.h"

namespace rw {

namespace {

// The darkest to lightest shades of each colour code, public facts as the
// open-source engine OpenRCT2 records them: its remap palettes for the 32
// colours (resources/palettes/map_base/palette_map_<colour>.png, entries 245
// to 252 of each). Some darker colours repeat a shade where the palette has
// no darker one to give.
constexpr std::array<ColourRamp, ColourCodeCount> Ramps = {{
    {{ 10,  10,  10,  11,  12,  13,  14,  15}}, //  0 black
    {{ 12,  13,  14,  15,  16,  17,  18,  19}}, //  1 grey
    {{ 15,  16,  17,  18,  19,  20,  21,  21}}, //  2 white
    {{118, 119, 119, 120, 121, 122, 122, 123}}, //  3 dark purple
    {{120, 121, 122, 123, 124, 125, 126, 127}}, //  4 light purple
    {{156, 157, 158, 159, 160, 161, 162, 163}}, //  5 bright purple
    {{130, 131, 131, 132, 133, 134, 134, 135}}, //  6 dark blue
    {{132, 133, 134, 135, 136, 137, 138, 139}}, //  7 light blue
    {{135, 136, 137, 138, 139, 140, 140, 141}}, //  8 icy blue
    {{192, 193, 194, 195, 196, 197, 198, 199}}, //  9 teal
    {{195, 196, 197, 198, 199, 200, 200, 201}}, // 10 aquamarine
    {{ 94,  95,  95,  96,  97,  98,  98,  99}}, // 11 saturated green
    {{144, 145, 146, 147, 148, 149, 150, 151}}, // 12 dark green
    {{ 72,  73,  74,  75,  76,  77,  78,  79}}, // 13 moss green
    {{ 96,  97,  98,  99, 100, 101, 102, 103}}, // 14 bright green
    {{ 84,  85,  86,  87,  88,  89,  90,  91}}, // 15 olive green
    {{ 24,  25,  26,  27,  28,  29,  30,  31}}, // 16 dark olive green
    {{ 50,  51,  52,  53,  54,  55,  56,  56}}, // 17 bright yellow
    {{ 48,  49,  50,  51,  52,  53,  54,  55}}, // 18 yellow
    {{ 46,  47,  47,  48,  49,  50,  51,  52}}, // 19 dark yellow
    {{180, 181, 182, 183, 184, 185, 186, 187}}, // 20 light orange
    {{178, 179, 179, 180, 181, 182, 182, 183}}, // 21 dark orange
    {{ 36,  37,  38,  39,  40,  41,  42,  43}}, // 22 light brown
    {{ 34,  34,  35,  36,  37,  38,  39,  40}}, // 23 saturated brown
    {{215, 216, 217, 218, 219, 220, 221, 222}}, // 24 dark brown
    {{108, 109, 110, 111, 112, 113, 114, 115}}, // 25 salmon pink
    {{ 60,  61,  62,  63,  64,  65,  66,  67}}, // 26 bordeaux red
    {{166, 167, 167, 168, 169, 170, 170, 171}}, // 27 saturated red
    {{168, 169, 170, 171, 172, 173, 174, 175}}, // 28 bright red
    {{202, 203, 203, 204, 205, 206, 206, 207}}, // 29 dark pink
    {{204, 205, 206, 207, 208, 209, 210, 211}}, // 30 bright pink
    {{ 65,  66,  67,  68,  68, 176,  69, 177}}, // 31 light pink
}};

} // namespace

const ColourRamp& colourRamp(std::uint8_t code) { return Ramps[code & (ColourCodeCount - 1)]; }

} // namespace rw
