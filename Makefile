# Thin wrapper over the CMake presets.
#   make       installs what is missing and builds dist/halvdag.dll
#   make test  also builds the native tests and runs every test
#   make bench what one frame costs inside the DLL
.PHONY: all test bench pictures clean

all:
	@scripts/install-deps.sh build
	cmake --preset dll
	cmake --build --preset dll --target package

test: all
	@scripts/install-deps.sh test
	cmake --preset native
	cmake --build --preset native -j 2
	ctest --preset native

bench: all
	/usr/bin/python3 tests/emulator/frame_cost.py

# The README's pictures, from the built DLL with the shipped settings.
pictures: all
	/usr/bin/python3 tools/render_clock.py --ini package/halvdag.ini --time 09:05 -o docs/clock-morning.svg
	/usr/bin/python3 tools/render_clock.py --ini package/halvdag.ini --time 14:05 -o docs/clock-afternoon.svg

clean:
	rm -rf build dist
