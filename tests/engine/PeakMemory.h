#pragma once

// The most memory this process has held in physical pages at any time so far,
// in KiB: what a test reads before and after an action to bound what the action
// took.
long peakMemoryKiB();
