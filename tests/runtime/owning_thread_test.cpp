// The display tree, the stage and an image's pixels belong to one thread each, and a debug
// build stops with one line naming what was touched from any other. What may happen off that
// thread does not stop it: a tree built in no tree yet, a picture decoded between its
// preparation and its finish, a stage made and run on a thread of its own.
#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>
#include <memory>
#include <thread>

#include "pack/modules/stored_bitmap.h"
#include "runtime/display/display_root.h"
#include "runtime/module_file/asset_decoding.h"
#include "runtime/platform/owning_thread.h"
#include "support/fixture.h"

namespace shici {
namespace {

void onAnotherThread(const std::function<void()>& touch) {
  std::thread(touch).join();
}

// A picture stored as WebP, which decodes on other threads.
std::shared_ptr<const Image> picture() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 32, 24);
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(pack::encodeWebp(s, true, 0));
  cairo_surface_destroy(s);
  return storedBitmap(bytes, "test.webp");
}

class OwningThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OwningThread::kChecks) GTEST_SKIP() << "a release build checks no thread";
    // The child runs the touch on a thread of its own: it starts afresh rather than forked.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(OwningThreadTest, TheTreeTouchedOffItsThreadStops) {
  struct Case {
    const char* what;  // the line it stops with
    std::function<void(DisplayRoot&, const DisplayPtr& onTree)> touch;
  } cases[] = {
      {"display tree \\(Container::addChild\\)",
       [](DisplayRoot& root, const DisplayPtr&) { root.addChild(std::make_shared<Container>()); }},
      {"display tree \\(Container::removeChild\\)",
       [](DisplayRoot& root, const DisplayPtr& onTree) { root.removeChild(onTree.get()); }},
      {"display tree \\(Container::removeAllChildren\\)",
       [](DisplayRoot& root, const DisplayPtr&) { root.removeAllChildren(); }},
      {"display tree \\(an object on it changed\\)",
       [](DisplayRoot&, const DisplayPtr& onTree) { onTree->setPosition(10, 20); }},
      {"display tree \\(DisplayRoot::render\\)",
       [](DisplayRoot& root, const DisplayPtr&) {
         cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 64);
         cairo_t* cr = cairo_create(s);
         root.render(cr);
         cairo_destroy(cr);
         cairo_surface_destroy(s);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DisplayRoot root;
    auto box = std::make_shared<Container>();
    auto onTree = std::make_shared<Container>();
    box->addChild(onTree);
    root.addChild(box);
    EXPECT_DEATH(
        onAnotherThread([&] { c.touch(root, onTree); }),
        std::string("shici: the ") + c.what + " was touched on a thread that does not own it");
    c.touch(root, onTree);  // on its own thread, the same touch is sound
  }
}

TEST_F(OwningThreadTest, AnEntryIntoTheStageOffItsThreadStops) {
  ClassRegistry classes;
  Stage stage(StageOptions{}, classes);
  EXPECT_DEATH(onAnotherThread([&] { stage.dispatch("go"); }),
               "shici: the stage .* does not own it");
}

TEST_F(OwningThreadTest, AnImagesPixelsOffTheDrawingThreadStop) {
  auto image = picture();
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->prepareDecode());
  onAnotherThread([&] { image->decodePrepared(); });  // on any thread, as the loader's are
  EXPECT_DEATH(onAnotherThread([&] { image->finishDecode(); }),
               "shici: an image's pixels \\(Image::finishDecode\\) was touched");
  image->finishDecode();
  EXPECT_DEATH(onAnotherThread([&] { image->surface(); }),
               "shici: an image's pixels \\(Image::surface\\) was touched");
  EXPECT_NE(image->surface(), nullptr);
  EXPECT_EQ(image->decodes(), 1);
}

// Made on one thread and first drawn on another, as the loader's pictures are.
TEST_F(OwningThreadTest, WhatMayLeaveTheThreadGoesOn) {
  std::shared_ptr<const Image> image;
  DisplayPtr built;
  onAnotherThread([&] {
    image = picture();
    auto box = std::make_shared<Container>();
    box->addChild(std::make_shared<Bitmap>(image));
    box->setPosition(5, 5);
    built = box;
  });
  DisplayRoot root;
  root.addChild(built);
  ASSERT_TRUE(image->prepareDecode());
  onAnotherThread([&] { image->decodePrepared(); });
  image->finishDecode();
  EXPECT_NE(image->surface(), nullptr);

  bool ran = false;
  onAnotherThread([&] {
    ClassRegistry classes;
    Stage stage(StageOptions{}, classes);
    stage.dispatch("go");
    stage.advanceTo(100);
    ran = true;
  });
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace shici
