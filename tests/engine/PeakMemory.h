#pragma once

// The most memory this process has held in physical pages at any time so far,
// in KiB: what a test reads before and after an action to bound what the action
// took.
long peakMemoryKiB();

// The same for the memory the process has reserved, touched or not (Linux:
// its peak address space; Windows: its peak committed memory): a block taken
// for a claim counts even where its pages are never written.
long peakReservedMemoryKiB();
