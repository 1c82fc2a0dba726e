# Thin wrapper over the CMake presets.
#   make          installs what is missing and builds dist/: the DLL, its settings file, the
#                 release zip and SHA256SUMS
#   make test     also builds the native tests and runs every test; the Wine layer runs in an
#                 emulated PC where this machine cannot run 32-bit programs (scripts/vm/), and
#                 HALVDAG_SKIP_WINE=1 skips it. LAYERS="native fuzz emulator release wine" (any
#                 of them) runs only those layers, after the same build
#                 The fuzz layer runs each reader's fuzz target briefly from a fixed seed
#   make fuzz     the fuzz targets for longer: FUZZ_SECONDS each (default 180), keeping what
#                 they find in build/fuzz/corpus/
#   make bench    what one frame costs inside the DLL (emulated) and in time (under Wine, only
#                 where this machine runs 32-bit programs)
#   make pictures the README's pictures, from the built DLL
#   make render-clock ARGS="--ini ~/halvdag-mine.ini --time 14:05"   (writes build/clock.svg)
.PHONY: all test fuzz fuzz-targets bench pictures render-clock clean
MAKEFLAGS += --no-print-directory

# Configures once; after that CMake notices its own changes while building.
all:
	@scripts/install-deps.sh build
	@test -f build/dll/CMakeCache.txt || cmake --preset dll
	@cmake --build --preset dll

test: all fuzz-targets
	@cmake --build --preset dll --target wine-host wine-other-plugin wine-print-mod wine-print-keeper wine-record-reader
	@test -f build/native/CMakeCache.txt || cmake --preset native
	@cmake --build --preset native -j 2
	@/usr/bin/python3 tests/run_all.py $(LAYERS)

FUZZ_SECONDS = 180
fuzz: fuzz-targets
	@/usr/bin/python3 tests/fuzz/run.py --seconds $(FUZZ_SECONDS)

fuzz-targets:
	@scripts/install-deps.sh test
	@test -f build/fuzz/CMakeCache.txt || cmake --preset fuzz
	@cmake --build --preset fuzz -j 2

bench: all
	@scripts/install-deps.sh test
	@cmake --build --preset dll --target wine-host
	/usr/bin/python3 tests/emulator/frame_cost.py
	/usr/bin/python3 tests/wine/bench.py

pictures: all
	@scripts/install-deps.sh tools
	/usr/bin/python3 tools/render_clock.py --ini package/halvdag.ini --time 09:05 -o docs/clock-morning.svg
	/usr/bin/python3 tools/render_clock.py --ini package/halvdag.ini --time 14:05 -o docs/clock-afternoon.svg
	/usr/bin/python3 tools/render_clock.py --ini package/halvdag.ini --time 14:05 --set "[AMPM] Size=0,6" --notice -o docs/clock-notice.svg
	@# What some settings do, against the shipped file: each picture's name, then what it
	@# changes, as the tool's own options.
	@set -e; example() { \
	    name=$$1; shift; \
	    /usr/bin/python3 tools/render_clock.py --ini package/halvdag.ini --time 14:05 "$$@" -o docs/examples/clock-$$name.svg; \
	}; \
	example move-right0 --set "[Clock] MoveRight=0"; example move-right-40 --set "[Clock] MoveRight=-40"; \
	example font0 --set "[AMPM] Font=0"; example font2 --set "[AMPM] Font=2"; \
	example format-h-mm-tt-no-labels --set "[Clock] Format=h:mm tt" --set "[AMPM] Labels=0"; \
	example format-h-mm-one-label --set "[Clock] Format=h:mm" --set "[AMPM] Labels=1"; \
	example switched --switched

render-clock: all
	@scripts/install-deps.sh tools
	@/usr/bin/python3 tools/render_clock.py $(ARGS)

clean:
	rm -rf build dist
