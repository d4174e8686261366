# The project's front door: `make` builds, `make test` builds and runs every test on a fresh
# machine (installing missing Debian packages first), `make demo` converts our sample model,
# `make bench` runs the benchmarks and times the conversion of a large synthetic model.
BUILD      ?= build
BENCH_BUILD ?= build-bench
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=

# Debian packages the build and the tests need.
PACKAGES = cmake ninja-build g++ libgtest-dev libbenchmark-dev python3 time

DEMO_MODEL = samples/demo-house.ifc
# The synthetic model that `make bench` converts: generated once, kept until the generator changes.
BENCH_MODEL_MB ?= 120
BENCH_MODEL = $(BENCH_BUILD)/model/synthetic-$(BENCH_MODEL_MB)mb.ifc

.PHONY: all build configure deps test demo bench bench-convert install clean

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

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: deps
	$(MAKE) build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQTO_BUILD_TESTS=OFF -DQTO_BUILD_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bin/*_bench; do echo "== $$b"; $$b; done
	@$(MAKE) --no-print-directory bench-convert

$(BENCH_MODEL): bench/gen_model.py
	@mkdir -p $(dir $@)
	python3 bench/gen_model.py $(BENCH_MODEL_MB) $@

# Three runs of the whole conversion; the best time gives the throughput, the largest resident set
# the peak memory.
bench-convert: $(BENCH_MODEL)
	@echo "== qto convert $(BENCH_MODEL)"
	@dir=$(BENCH_BUILD)/model; best=""; peak=0; \
	for run in 1 2 3; do \
	  /usr/bin/time -f '%e %M' -o $$dir/time.txt $(BENCH_BUILD)/bin/qto convert $(BENCH_MODEL) 2>$$dir/convert.log \
	    || { cat $$dir/convert.log; exit 1; }; \
	  read secs kb < $$dir/time.txt; \
	  if [ -z "$$best" ] || awk -v a=$$secs -v b=$$best 'BEGIN { exit !(a < b) }'; then best=$$secs; fi; \
	  if [ $$kb -gt $$peak ]; then peak=$$kb; fi; \
	done; \
	awk -v bytes=$$(stat -c %s $(BENCH_MODEL)) -v secs=$$best -v kb=$$peak -f bench/report.awk

# Converts our sample model into a fresh folder and lists the class files written.
demo: build
	@rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo
	@cp $(DEMO_MODEL) $(BUILD)/demo/
	$(BUILD)/bin/qto convert $(BUILD)/demo/$(notdir $(DEMO_MODEL))
	@echo "class files of $(DEMO_MODEL) written to $(BUILD)/demo/ (file, then its title: class and rows):"
	@cd $(BUILD)/demo && for f in *.csv; do printf '  %-40s %s\n' "$$f" "$$(head -n 1 "$$f" | tr -d '\r')"; done

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(BENCH_BUILD)
