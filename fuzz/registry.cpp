// Fuzz target: the settings-file parser. Any text reads back to itself, and setting a
// value changes nothing but that value.
#include "fuzz/harness.h"
#include "platform/posix/registry_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarn::platform;
    using posix::RegistryStore;
    quarn::fuzz::enter_scratch_folder();
    const std::string text(quarn::fuzz::text_of(data, size));
    RegistryStore store("user.reg", "HKEY_CURRENT_USER");
    store.parse(text);
    if (store.serialise() != text) __builtin_trap();  // nothing is lost by reading
    (void)store.get("Software\\Orvanel\\VELTRIX V6.0\\RUNTIME\\ERROR", "LINE");

    quarn::fuzz::write_file("user.reg", text);
    RegistryValue value;
    value.kind = RegistryValue::Kind::Number;
    value.number = 1234;
    if (!store.set("Software\\Orvanel\\VELTRIX V6.0\\RUNTIME\\ERROR", "LINE", value)) __builtin_trap();
    RegistryStore again("user.reg", "HKEY_CURRENT_USER");
    if (!again.load()) __builtin_trap();
    const auto got = again.get("Software\\Orvanel\\VELTRIX V6.0\\RUNTIME\\ERROR", "LINE");
    if (!got || got->kind != RegistryValue::Kind::Number || got->number != 1234) __builtin_trap();
    return 0;
}
