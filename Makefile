# Thin wrapper over the CMake presets.
#   make       installs what is missing and builds dist/halvdag.dll
#   make test  also builds the native tests and runs every test
.PHONY: all test bench clean

all:
	@scripts/install-deps.sh build
	cmake --preset dll
	cmake --build --preset dll

test: all
	@scripts/install-deps.sh test
	cmake --preset native
	cmake --build --preset native -j 2
	ctest --preset native

bench: all
	/usr/bin/python3 tests/emulator/frame_cost.py

clean:
	rm -rf build dist
