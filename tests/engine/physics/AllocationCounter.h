#pragma once

// Allocations through the global operator new since the program started; this test program
// replaces the operator to count them.
long AllocationCount();
