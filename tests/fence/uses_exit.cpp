// Must not compile under the fence: the program ends through the runtime, not by exit().
void stop() { std::exit(0); }
