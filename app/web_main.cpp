// quarn in a browser page: the game program on the web backend.
#include <exception>
#include <iostream>

#include "game/program.h"
#include "platform/web/web_platform.h"
#include "runtime/core/program.h"

int main() {
    quarn::platform::prepare_web_files();
    std::unique_ptr<quarn::platform::Platform> platform;
    try {
        platform = quarn::platform::make_web_platform(QUARN_FONT_FILE);
    } catch (const std::exception& e) {
        std::cerr << "quarn: " << e.what() << "\n";
        return 1;
    }
    const int code = quarn::start_process(*platform, "quarn", quarn::game::program);
    quarn::platform::end_web_program(*platform, code);
    return code;
}
