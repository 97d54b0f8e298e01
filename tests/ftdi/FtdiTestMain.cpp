// The FT232R tests' main: the process re-runs itself with umockdev's preload library, which
// redirects /sys and the USB device nodes to the emulated chip, so libusb finds it.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "UmockdevEnv.h"

int main(int argc, char** argv) {
    const char* preload = std::getenv("LD_PRELOAD");
    const bool preloaded = preload && std::strstr(preload, "umockdev-preload");
    if (!preloaded && lumivex::test::ft232r::preloadLibraryPresent()) {
        std::string value = LUMIVEX_UMOCKDEV_PRELOAD;
        if (preload && *preload) value += std::string(":") + preload;
        setenv("LD_PRELOAD", value.c_str(), 1);
#if defined(__SANITIZE_ADDRESS__)
        // The address sanitizer's runtime is then no longer the first library loaded.
        std::string asan = "verify_asan_link_order=0";
        if (const char* old = std::getenv("ASAN_OPTIONS"); old && *old) asan += std::string(":") + old;
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
#endif
        execv("/proc/self/exe", argv);
        // Not replaced: the tests say why they skip.
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
