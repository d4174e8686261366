# The project's front door: `make` builds, `make test` builds and runs every test on a fresh
# machine, `make demo` converts and takes off our sample model (all three install missing Debian
# packages first), `make bench` runs the benchmarks and times the conversion and the take-off of
# synthetic models of 25, 100 and 400 MB and of real-derived ones of 100 and 400 MB beside a
# measuring peer.
BUILD      ?= build
BENCH_BUILD ?= build-bench
# `make test` also runs the tests under AddressSanitizer (ASAN_BUILD) and ThreadSanitizer
# (TSAN_BUILD) and a short run of every fuzz target; `make fuzz` runs each fuzz target
# (FUZZ_BUILD) for FUZZ_SECONDS.
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=
CONFIGURE = cmake -S . -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Debian packages the build and the tests need.
PACKAGES = cmake ninja-build g++ libgtest-dev libbenchmark-dev python3 time qt6-base-dev qt6-svg-dev
# Zipped IFC input and the Excel workbook; the workbook's tests read it back with openpyxl.
PACKAGES += pkg-config libzip-dev libxlsxwriter-dev python3-openpyxl libcgal-dev
# The fuzz targets: clang with its libFuzzer and sanitizer runtimes.
PACKAGES += clang libclang-rt-14-dev

# The sanitized runs leave out the tests that feed the largest inputs (a 100 MB line, a 50 MB line,
# hundreds of thousands of instances): under the sanitizers they take minutes and reach no code the
# small cases do not.
SANITIZER_SKIP = LargeInput|LongLinesAndACutOffFileGiveRows|ProgressLineOnlyOnATerminalForALargeFile
# A finding ends the program with this code, so that it can never pass for an expected failure.
ASAN_ENV = ASAN_OPTIONS=exitcode=86:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:exitcode=86
TSAN_ENV = TSAN_OPTIONS=halt_on_error=1:exitcode=86
# What starts threads of its own, and the tests that drive it; the rest would only add build time.
TSAN_TARGETS = qto test_text test_convert test_load test_report test_ui test_app test_cli

FUZZERS = convert cell_readers configuration accents load geometry
FUZZ_SECONDS ?= 60
# `make test` gives each fuzz target this long: enough to run its seeds and mutate them a while.
FUZZ_SMOKE_SECONDS ?= 10

# `make test` writes how long each stage took here and prints it as a table at the end.
STAGE_TIMES = $(BUILD)/stage-times.txt
# $(call timed,STAGE,COMMAND) runs COMMAND and adds STAGE and its seconds to STAGE_TIMES; when it
# fails, the table so far is printed before the failure is passed on. COMMAND holds no comma.
timed = start=$$(date +%s); $(2); rc=$$?; echo "$(1) $$(($$(date +%s) - start))" >>$(STAGE_TIMES); \
	if [ $$rc -ne 0 ]; then $(MAKE) --no-print-directory stage-times; exit $$rc; fi

DEMO_MODEL = samples/small-house.ifc
GEOMETRY_MODEL = samples/geometry-mm.ifc
# The sizes (MB) of the synthetic models `make bench` times; each is generated once under
# $(BENCH_DATA)/models/ and kept until the generator changes. BENCH_ARGS=--no-peer leaves the
# peer out.
BENCH_DATA ?= $(BUILD)/bench
BENCH_SIZES ?= 25 100 400
# Beside them, models of BENCH_REAL_SIZES (MB) made by repeating a real export of the shared samples
# with fresh ids: BENCH_REAL names the sample by the start of its file name, `all` takes the three,
# `none` none.
BENCH_REAL ?= Schependomlaan
BENCH_REAL_SIZES ?= 100 400
BENCH_RUNS ?= 3
BENCH_ARGS ?=

.PHONY: all build configure deps test test-asan test-tsan fuzz demo bench bench-scale install clean screenshots \
	docs stage-times

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q --no-install-recommends $$missing; \
	fi

# A build folder is configured once; its builds re-run CMake by themselves when they need to (also
# once Qt 6 has been installed since).
$(BUILD)/build.ninja: | deps
	$(CONFIGURE) -B $(BUILD) $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Warnings are errors in the build that `make test` checks (and stay so in $(BUILD) afterwards).
test:
	@mkdir -p $(BUILD) && : >$(STAGE_TIMES)
	@$(call timed,deps,$(MAKE) --no-print-directory deps)
	@$(call timed,build,$(CONFIGURE) -B $(BUILD) -DQTO_WERROR=ON $(CMAKE_FLAGS) >/dev/null && cmake --build $(BUILD) -j $(JOBS))
	@$(call timed,ctest,ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS))
	@$(call timed,asan,$(MAKE) --no-print-directory test-asan)
	@$(call timed,tsan,$(MAKE) --no-print-directory test-tsan)
	@$(call timed,fuzz,$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS))
	@$(MAKE) --no-print-directory stage-times

stage-times:
	@awk 'BEGIN { printf "%-6s %7s\n", "stage", "m:ss" } \
	  { printf "%-6s %4d:%02d\n", $$1, $$2 / 60, $$2 % 60; total += $$2 } \
	  END { printf "%-6s %4d:%02d\n", "total", total / 60, total % 60 }' $(STAGE_TIMES)

$(ASAN_BUILD)/build.ninja: | deps
	$(CONFIGURE) -B $(ASAN_BUILD) -DQTO_SANITIZE=address -DQTO_BUILD_GUI=OFF $(CMAKE_FLAGS)

# The engine, the command line and their tests under AddressSanitizer and UndefinedBehaviorSanitizer
# (the window and its tests stay out); a finding fails the run.
test-asan: $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target \
	  $$(ninja -C $(ASAN_BUILD) -t targets all | sed -n 's/^\(qto\|test_[a-z_]*\): phony$$/\1/p' | grep -vx test_gui)
	$(ASAN_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -E '$(SANITIZER_SKIP)|_NOT_BUILT'

$(TSAN_BUILD)/build.ninja: | deps
	$(CONFIGURE) -B $(TSAN_BUILD) -DQTO_SANITIZE=thread -DQTO_BUILD_GUI=OFF $(CMAKE_FLAGS)

# The threaded code and its tests under ThreadSanitizer; a data race fails the run.
test-tsan: $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TARGETS)
	$(TSAN_ENV) ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -E '$(SANITIZER_SKIP)|_NOT_BUILT'

$(FUZZ_BUILD)/build.ninja: | deps
	$(CONFIGURE) -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ \
	  -DQTO_BUILD_TESTS=OFF -DQTO_BUILD_GUI=OFF -DQTO_BUILD_FUZZ=ON

# Each fuzz target runs FUZZ_SECONDS from the committed seeds (fuzz/corpus/<target>) and what earlier
# runs found (FUZZ_BUILD/corpus/<target>). A crash, a hang or a sanitizer finding stops the run and
# leaves its input in FUZZ_BUILD/findings/; it becomes a regression test.
fuzz: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZERS:%=%_fuzzer)
	@mkdir -p $(FUZZ_BUILD)/findings
	@for f in $(FUZZERS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$f; \
	  $(FUZZ_BUILD)/bin/$${f}_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
	    -artifact_prefix=$(FUZZ_BUILD)/findings/$$f- $(FUZZ_BUILD)/corpus/$$f fuzz/corpus/$$f >$(FUZZ_BUILD)/$$f.log 2>&1 \
	    || { tail -n 80 $(FUZZ_BUILD)/$$f.log; echo "fuzz: $$f found a fault, its input is in $(FUZZ_BUILD)/findings/"; exit 1; }; \
	  echo "fuzz: $$f: $$(grep -o '^Done [0-9]* runs in [0-9]* second' $(FUZZ_BUILD)/$$f.log)s"; \
	done

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQTO_BUILD_TESTS=OFF -DQTO_BUILD_GUI=OFF \
	  -DQTO_BUILD_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bin/*_bench; do echo "== $$b"; $$b; done
	@$(MAKE) --no-print-directory bench-scale

# Conversion and take-off at scale, with `wc -l` as the floor and web-ifc as the peer (installed
# into bench/peer/ on first use); the table goes to the terminal and to $(BENCH_DATA)/results.json.
bench-scale:
	python3 bench/run_bench.py $(BENCH_BUILD)/bin $(BENCH_DATA) --sizes $(BENCH_SIZES) --runs $(BENCH_RUNS) \
	  --real $(BENCH_REAL) --real-sizes $(BENCH_REAL_SIZES) $(BENCH_ARGS)

# Compares the volumes measured on the geometry with those of web-ifc's meshes (installed into
# bench/peer/ on first use) on the shared samples; fails when under 90 % of a sample's elements agree
# within 2 %. A check beside the tests, never part of `make test`.
.PHONY: check-geometry
check-geometry: build
	python3 bench/check_mesh_volumes.py --qto $(BUILD)/bin/qto

# Converts our sample model into a fresh folder, lists the class files written, then takes it off:
# the two reports are written beside the class files and their first lines shown.
demo: build
	@rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo
	@cp $(DEMO_MODEL) $(BUILD)/demo/
	$(BUILD)/bin/qto convert $(BUILD)/demo/$(notdir $(DEMO_MODEL))
	@echo "class files of $(DEMO_MODEL) written to $(BUILD)/demo/ (file, then its title: class and rows):"
	@cd $(BUILD)/demo && for f in *.csv; do printf '  %-40s %s\n' "$$f" "$$(head -n 1 "$$f" | tr -d '\r')"; done
	$(BUILD)/bin/qto takeoff $(BUILD)/demo/ 2>$(BUILD)/demo/takeoff.log >$(BUILD)/demo/reports.txt \
	  || { cat $(BUILD)/demo/takeoff.log; exit 1; }
	@echo "take-off reports of $(DEMO_MODEL) (fields separated by ';', log in $(BUILD)/demo/takeoff.log):"
	@while read -r report; do \
	  echo "== $$report: $$(($$(wc -l < "$$report") - 1)) lines under the header; the first three, empty fields left out:"; \
	  python3 scripts/show_report.py "$$report" --rows 3; \
	done < $(BUILD)/demo/reports.txt
	@mkdir -p $(BUILD)/demo/geometry && cp $(GEOMETRY_MODEL) $(BUILD)/demo/geometry/
	@$(BUILD)/bin/qto run $(BUILD)/demo/geometry/$(notdir $(GEOMETRY_MODEL)) >/dev/null 2>$(BUILD)/demo/geometry/run.log \
	  || { cat $(BUILD)/demo/geometry/run.log; exit 1; }
	@echo "quantities measured on the bodies of $(GEOMETRY_MODEL), which writes none ($(BUILD)/demo/geometry/):"
	@python3 scripts/show_report.py $(BUILD)/demo/geometry/_BldgElement_QTO.csv --rows 10 \
	  --columns 'Bldg Element,Name,Length,Width,Height,GrossArea,NetArea,NetSideArea,CrossSectionArea,GrossVolume,NetVolume'

# Pictures of the window with our sample converted and opened, drawn off screen at 1280 x 720 and
# 1920 x 1080 into docs/ (the README shows them); not part of `make test`.
screenshots: configure
	cmake --build $(BUILD) -j $(JOBS) --target gui_screenshots
	$(BUILD)/bin/gui_screenshots . docs

# A picture of the workbook's sheet "Summary" with its charts, for the README: our sample run with
# --format xlsx, the workbook printed by LibreOffice Calc (headless, each sheet on one page,
# Summary first) and that page drawn by pdftoppm into docs/. Installs LibreOffice Calc and
# poppler-utils when missing; not part of `make test`.
DOCS_MODEL = $(DEMO_MODEL)
DOCS_PACKAGES = libreoffice-calc-nogui poppler-utils
DOCS_PDF_EXPORT = pdf:calc_pdf_Export:{"SinglePageSheets":{"type":"boolean","value":"true"}}
docs: build
	@$(MAKE) --no-print-directory deps PACKAGES="$(DOCS_PACKAGES)"
	@rm -rf $(BUILD)/docs && mkdir -p $(BUILD)/docs && cp $(DOCS_MODEL) $(BUILD)/docs/
	$(BUILD)/bin/qto run --format xlsx $(BUILD)/docs/$(notdir $(DOCS_MODEL)) >/dev/null 2>$(BUILD)/docs/run.log \
	  || { cat $(BUILD)/docs/run.log; exit 1; }
	cd $(BUILD)/docs && soffice -env:UserInstallation=file://$(abspath $(BUILD))/docs/office-profile --headless \
	  --convert-to '$(DOCS_PDF_EXPORT)' _QTO.xlsx >office.log 2>&1 && test -s _QTO.pdf || { cat office.log; exit 1; }
	pdftoppm -png -scale-to-x 1800 -scale-to-y -1 -f 1 -l 1 -singlefile $(BUILD)/docs/_QTO.pdf docs/workbook-summary
	@echo "drawn: docs/workbook-summary.png"

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
