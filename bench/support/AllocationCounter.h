#pragma once
// C++ allocations made by this program so far (operator new is counted in this folder).
long long AllocationCount();
