// The three fuzz targets of the core library, as plain functions so that the
// libFuzzer programs and the regression test share them.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Runs a genuine saved state, patched by the input, through restore and a run.
void fuzz_restore_one(const uint8_t* data, size_t size);
// Runs arbitrary 68000 and DSP images with arbitrary text for some samples.
void fuzz_firmware_one(const uint8_t* data, size_t size);
// Calls the exports in an input-chosen order with input-chosen arguments.
void fuzz_exports_one(const uint8_t* data, size_t size);
