#pragma once

#include <cstddef>

// Bytes held through the global operator new, now and at their highest since the last reset;
// the benchmark program replaces the operator to count them.
size_t HeldBytes();
size_t PeakHeldBytes();
// Starts a new peak from what is held now.
void ResetPeakHeldBytes();
