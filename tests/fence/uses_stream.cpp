// Must not compile under the fence: no file streams outside the platform.
bool readable(const char* name) { std::ifstream in(name); return in.good(); }
