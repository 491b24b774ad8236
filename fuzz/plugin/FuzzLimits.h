#pragma once

#include <cstdint>

// What one input may ask of the plug-in, so that every input stays fast.

// Largest side of the images the fuzzer makes, keeps and has Resize make.
constexpr uint32_t kMaxSide = 1024;
// Largest side of the images a re-entering CallBack works on.
constexpr uint32_t kMaxReentrySide = 32;
// Pixels that the images made for one input may take in all.
constexpr int64_t kPixelBudget = int64_t{1} << 22;
// Pixel work (see workOf) that the commands of one input may do in all; a
// command that would exceed it is not called.
constexpr int64_t kWorkBudget = int64_t{1} << 23;
// Steps of one input, and the images the script's pool holds.
constexpr int kMaxSteps = 256;
constexpr int kPoolCapacity = 24;
// Arguments of a command call made of random values.
constexpr int kMaxRandomArguments = 6;
// Command calls that a re-entering CallBack may nest inside one another.
constexpr int kReentryDepth = 3;
// The most calls a re-entering CallBack makes inside one command: each call
// sends at most two notifications, each of which re-enters while the depth
// allows.
constexpr int kMaxReentryCalls = 2 + 4 + 8;
// Steps between two full garbage collections.
constexpr int kStepsPerCollection = 8;
