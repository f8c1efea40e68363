// Must not compile under the fence: files are opened through the platform only.
bool exists(const char* name) { std::FILE* f = std::fopen(name, "r"); return f != nullptr; }
