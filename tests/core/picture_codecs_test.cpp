// The PNG and JPEG readers' module: found from the program's folder, and a clear
// reason when it cannot be had.
#include "core/picture_codecs.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>

TEST(PictureCodecs, TheProgramsModuleIsFoundAndGivesBothReaders) {
    std::string reason;
    const PictureCodecs* codecs = ThePictureCodecs(&reason);
    ASSERT_NE(codecs, nullptr) << reason;
    EXPECT_NE(codecs->readPng, nullptr);
    EXPECT_NE(codecs->readJpeg, nullptr);
    EXPECT_EQ(ThePictureCodecs(nullptr), codecs);  // loaded once
}

TEST(PictureCodecs, AModuleThatCannotBeHadSaysWhy) {
    std::string reason;
    EXPECT_EQ(LoadPictureCodecs("/nonexistent/pixador-pictures.so", &reason), nullptr);
    EXPECT_EQ(reason,
              "the PNG and JPEG readers cannot be loaded (/nonexistent/pixador-pictures.so: cannot open shared object "
              "file: No such file or directory)");

    // A library that is there but holds no readers: the C library itself.
    Dl_info libc;
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&std::fopen), &libc), 0);
    EXPECT_EQ(LoadPictureCodecs(libc.dli_fname, &reason), nullptr);
    EXPECT_EQ(reason, std::string("the PNG and JPEG readers cannot be loaded (") + libc.dli_fname + " has no readers)");
}
