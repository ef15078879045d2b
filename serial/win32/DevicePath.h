#pragma once
// Port names as the user gives them, turned into paths CreateFile opens.

#include <string>

// A bare name (COM3, COM10, CNCA0) goes into the device namespace, "\\.\COM10": without the prefix
// Windows reaches only COM1 to COM9. Anything with a colon or a backslash is a path and stays as it is.
std::u16string DevicePath(const std::u16string& name);

// UTF-8 to UTF-16; empty when the bytes are not UTF-8.
std::u16string WideName(const std::string& utf8);
