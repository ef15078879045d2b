#pragma once
// Which characters a fixed-cell display gives two cells: East Asian wide and full-width ones.

// True for the characters whose East Asian Width is W or F (Unicode 15.0).
bool IsWideCharacter(char32_t c);
