// Must not compile under the fence: runtime and game code may not read the clock directly.
int seconds() { return static_cast<int>(time(nullptr)); }
