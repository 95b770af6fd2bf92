// The PNG and JPEG readers' module: loaded from the program's library path, and a
// clear reason when it cannot be had.
#include "core/picture_codecs.h"

#include <gtest/gtest.h>

TEST(PictureCodecs, TheProgramsModuleIsFoundAndGivesBothReaders) {
    std::string reason;
    const PictureCodecs* codecs = ThePictureCodecs(&reason);
    ASSERT_NE(codecs, nullptr) << reason;
    EXPECT_NE(codecs->readPng, nullptr);
    EXPECT_NE(codecs->readJpeg, nullptr);
    EXPECT_EQ(ThePictureCodecs(nullptr), codecs);  // loaded once
}

TEST(PictureCodecs, AModuleThatCannotBeHadSaysWhy) {
    struct Case {
        const char* name;
        const char* told;
    };
    const Case cases[] = {
        {"pixador-no-such-module.so", "pixador-no-such-module.so is not on the program's library path"},
        // A library that is there but is no module of readers.
        {"libc.so.6", "libc.so.6 has no readers"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(LoadPictureCodecs(c.name, &reason), nullptr) << c.name;
        EXPECT_EQ(reason, std::string("the PNG and JPEG readers cannot be loaded (") + c.told + ")");
    }
}
