@echo off
rem Build Tavrel and start it, on Windows. Run it from Qt's "Qt 6 (MinGW 64-bit)" command prompt, which
rem puts Qt, its MinGW compiler and CMake on PATH (or set CMAKE_PREFIX_PATH to the Qt kit yourself).
setlocal
set "ROOT=%~dp0.."
cmake -S "%ROOT%" -B "%ROOT%\build" -G "MinGW Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit /b 1
cmake --build "%ROOT%\build" --target tavrel -j %NUMBER_OF_PROCESSORS% || exit /b 1
start "" "%ROOT%\build\app\tavrel.exe"
