#pragma once

// log4cplus's pool of worker threads, which serves only asynchronous
// appenders: Debian's log4cplus starts it as soon as it is loaded; the
// engine's Windows log4cplus is built without it, since a DLL may not wait for
// threads while the system loads or unloads it.

// Stops the pool and waits for its threads, where there is one.
void stopLogThreadPool();
