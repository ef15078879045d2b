@echo off
rem Build Tavrel, then build and run the Windows device tests (tests\win32), on Windows. Run it from Qt's
rem "Qt 6 (MinGW 64-bit)" command prompt; git fetches GoogleTest's sources the first time.
rem The tests that need a port with the test peer on its far side skip and say why: that peer is a Linux
rem program, and scripts/test-windows runs them all under Wine. So do the port-list watch's tests that
rem write the registry's port list, which is the machine's own here. The window's tests run on Linux only.
setlocal
set "ROOT=%~dp0.."
cmake -S "%ROOT%" -B "%ROOT%\build" -G "MinGW Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit /b 1
cmake --build "%ROOT%\build" --target tavrel -j %NUMBER_OF_PROCESSORS% || exit /b 1
set "GTEST=%ROOT%\build-googletest"
if not exist "%GTEST%\CMakeLists.txt" (
  git clone --depth 1 --branch release-1.12.1 https://github.com/google/googletest.git "%GTEST%" || exit /b 1
)
cmake -S "%ROOT%\tests\win32" -B "%ROOT%\build-win32" -G "MinGW Makefiles" "-DGTEST_SOURCE_DIR=%GTEST%" || exit /b 1
cmake --build "%ROOT%\build-win32" -j %NUMBER_OF_PROCESSORS% || exit /b 1
"%ROOT%\build-win32\tavrel_win32_tests.exe" || exit /b 1
