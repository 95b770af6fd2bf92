// The module of picture readers and the encoder: found from the program's folder,
// and a clear reason when it cannot be had.
#include "core/picture_module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>

TEST(PictureModule, TheProgramsModuleIsFoundAndGivesItsFunctions) {
    std::string reason;
    const PictureModule* module = ThePictureModule(&reason);
    ASSERT_NE(module, nullptr) << reason;
    EXPECT_NE(module->readPng, nullptr);
    EXPECT_NE(module->readJpeg, nullptr);
    EXPECT_NE(module->encodePicture, nullptr);
    EXPECT_EQ(ThePictureModule(nullptr), module);  // loaded once
}

TEST(PictureModule, AModuleThatCannotBeHadSaysWhy) {
    std::string reason;
    EXPECT_EQ(LoadPictureModule("/nonexistent/pixador-pictures.so", &reason), nullptr);
    EXPECT_EQ(reason,
              "PIXADOR's picture module cannot be loaded (/nonexistent/pixador-pictures.so: cannot open shared object "
              "file: No such file or directory)");

    // A library that is there but is no module of ours: the C library itself.
    Dl_info libc;
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&std::fopen), &libc), 0);
    EXPECT_EQ(LoadPictureModule(libc.dli_fname, &reason), nullptr);
    EXPECT_EQ(reason, std::string("PIXADOR's picture module cannot be loaded (") + libc.dli_fname + " is no PIXADOR picture module)");
}
