# Kelvane: build, run the demo bank, test, benchmark.
JOBS ?= $(shell nproc)
BUILD := build
ASAN := build-asan
BENCH := build-bench
FUZZ := build-fuzz
DEB := build-deb
# Where make install puts the programs; DESTDIR is put in front of it.
PREFIX ?= /usr/local
# Pairs each start-up figure of `make bench` is taken over.
BENCH_PAIRS ?= 41
# Seconds each fuzz target runs in `make test`.
FUZZ_SECONDS ?= 5

.PHONY: all deps deps-door build run test test-fast bench bench-more install uninstall deb clean

all: build

deps:
	@scripts/install-deps.sh

# Only what building the door itself needs.
deps-door:
	@scripts/install-deps.sh --door

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Configured again each time: a folder first configured by make run, before
# the test tools were installed, then gets its tests.
build: deps $(BUILD)/build.ninja
	cmake -S . -B $(BUILD) > /dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Starts the door in local mode on a demo bank in demo/: builds the door
# alone, so it starts as soon as it is compiled (tests are built by make
# test and make build).
run: deps-door
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) --target kelvane -j $(JOBS)
	@scripts/make-demo.sh demo
	cd demo && ../$(BUILD)/kelvane KELVANE.CFG LOCAL

$(ASAN)/build.ninja: | deps
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON

$(FUZZ)/build.ninja: | deps
	CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_TESTS=OFF -DKV_FUZZ=ON

# Every test, on the normal build and again under AddressSanitizer/UBSan
# (whose runtime need not come first: faketime preloads its library ahead),
# then each drop-file fuzz target for a few seconds from the fixtures.
test: build $(ASAN)/build.ninja $(FUZZ)/build.ninja
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 ctest --output-on-failure -j $(JOBS)
	cmake --build $(FUZZ) -j $(JOBS) --target fuzz_targets
	scripts/run-fuzz.sh $(FUZZ) $(FUZZ_SECONDS)

$(BENCH)/build.ninja: | deps
	cmake -S . -B $(BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=ON

# One table: the door against its baselines (bench/door_bench.cpp).
bench: $(BENCH)/build.ninja
	cmake --build $(BENCH) -j $(JOBS)
	$(BENCH)/bench/door_bench $(BENCH)/kelvane $(BENCH)/bench/bare_menu \
	  $$(test -x $(BENCH)/bench/bare_menu_static && echo --static-bare $(BENCH)/bench/bare_menu_static) \
	  --pairs $(BENCH_PAIRS)

# The longer runs: the maintenance on a full bank, the bank's report beside
# it, and a display file sent to a caller on a serial line.
bench-more: $(BENCH)/build.ninja
	cmake --build $(BENCH) -j $(JOBS)
	$(BENCH)/bench/maint_bench $(BENCH)/kelvane
	$(BENCH)/bench/report_bench $(BENCH)/kelvane
	/usr/bin/python3 bench/serial_output.py $(BENCH)/bench/kelvane_remote_show_file

# The programs, their documents, manual pages and the maintenance units
# under $(DESTDIR)$(PREFIX); builds only the two programs.
install: deps-door
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) > /dev/null
	cmake --build $(BUILD) --target kelvane kvsetup -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)

# Removes what the last make install from this tree put down (give it the
# same DESTDIR).
uninstall:
	DESTDIR=$(DESTDIR) cmake --build $(BUILD) --target uninstall

# The Debian package, built for /usr in a folder of its own; it lands in
# $(DEB)/kelvane_<version>_<arch>.deb.
deb: deps
	cmake -S . -B $(DEB) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DKV_TESTS=OFF
	cmake --build $(DEB) -j $(JOBS)
	cd $(DEB) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN) $(BENCH) $(FUZZ) $(DEB)
