#pragma once

// Allocations through the global operator new since the program started; the benchmark program
// replaces the operator to count them.
long AllocationCount();
