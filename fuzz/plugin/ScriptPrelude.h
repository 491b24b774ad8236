#pragma once

// The script side of a fuzz state, run once the standard libraries are open:
// the engine module, the image pool, the record of notifications, the
// CallBacks the fuzzer chooses from, and a probe that shows the state still
// runs code. Expects the global `maxDepth`.
extern const char kScriptPrelude[];
