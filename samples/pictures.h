// The bundled sample pictures, drawn as MSX video memory.
#pragma once

#include <cstdint>
#include <vector>

using VideoMemory = std::vector<uint8_t>;

// Data of a dump from address 0: 54,272 bytes for SCREEN 8 and 12 (0x0000-0xD3FF),
// 64,160 for SCREEN 7 (0x0000-0xFA9F, with the palette table at 0xFA80).
VideoMemory ColourBarsSc8();
VideoMemory GradientSc7();
VideoMemory TestCardSc12();
VideoMemory SunsetSc7();
// The 32-byte .PL7 of the sunset: its colours are not those saved in the dump.
std::vector<uint8_t> SunsetPalette();
// An interlaced pair: `field` 0 holds the even image rows, 1 the odd ones.
VideoMemory InterlacedRingsSc7(int field);

// Data of a SCREEN 5 and a SCREEN 6 dump with their palettes (0x0000-0x769F), and of
// a SCREEN 10 dump with its palette (0x0000-0xFA9F).
VideoMemory CastleSc5();
VideoMemory MoonSc6();
VideoMemory RainbowSc10();

// SCREEN 2 and 4 dumps of 0x0000-0x37FF with BASIC's names and a palette table (the
// power-on colours; a grey ramp), and a SCREEN 3 dump of its patterns alone
// (0x0000-0x05FF) with the palette file beside it.
VideoMemory TilesSc2();
VideoMemory BadgeSc4();
VideoMemory BlocksSc3();
std::vector<uint8_t> BlocksPalette();
