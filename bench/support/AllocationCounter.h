#pragma once
// C++ allocations made by this program so far. A benchmark program that links the
// bench_allocation_counter library counts every operator new:
//
//   long long before = AllocationCount();
//   for (auto _ : state) frame();
//   state.counters["allocs_per_frame"] = double(AllocationCount() - before) / state.iterations();
long long AllocationCount();
