/*
 * Places boxes, discs and bitmaps and checks which object a point hits, how large objects measure
 * and how child lists change. Touch questions go through targetName, which asks the stage who
 * would take a touch, while hitTestPoint asks a single object, either by its drawn shape or by its
 * bounding box. The two may disagree: a hidden disc still answers hitTestPoint but takes no touch.
 * The HitTests cases need the runtime's stage; Bounds and Containers are plain tests on sprites
 * that hang on no stage.
 */
#include <gtest/gtest.h>

#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"
#include "support/runtime_fixture.h"

using testing_support::box;
using testing_support::RuntimeTest;

class HitTests : public RuntimeTest {};

namespace {
// The circle is drawn around the sprite's own origin and the sprite is moved to (cx, cy), so
// scaling and rotating it leave its centre in place.
std::shared_ptr<rt::Sprite> disc(const std::string& name, double cx, double cy, double r) {
  auto s = std::make_shared<rt::Sprite>();
  s->name = name;
  s->x = cx;
  s->y = cy;
  s->graphics.beginFill(0x005752);
  s->graphics.drawCircle(0, 0, r);
  s->graphics.endFill();
  return s;
}
// Gives "-" when nothing takes the touch, so a miss can be compared like any name and a null
// target is never dereferenced.
std::string targetName(rt::Stage& st, double x, double y) {
  auto t = st.hitTarget(x, y);
  return t ? t->name : "-";
}
}  // namespace

TEST_F(HitTests, ShapeAgainstBoundingBoxOnRotatedAndScaledObjects) {
  auto d = disc("d", 100, 100, 50);
  d->scaleX = 2;  // an ellipse 200 wide, 100 high
  d->rotation = 90;  // now 100 wide, 200 high
  stage().addChild(d);
  struct Case {
    double x, y;
    bool shape, box;
  } cases[] = {
      {100, 100, true, true},   // centre
      {100, 190, true, true},   // along the long axis after the turn
      {140, 100, true, true},
      {190, 100, false, false}, // outside the turned ellipse's width
      {145, 185, false, true},  // a corner of the box, outside the ellipse
  };
  // Scale applies before rotation, so the ellipse spans x 50..150 and y 0..200. Point (145,185) is
  // 45 and 85 from the centre: (45/50)² + (85/100)² = 1.53, above 1 and so outside the shape,
  // though still within the box.
  for (auto& c : cases) {
    EXPECT_EQ(d->hitTestPoint(c.x, c.y, true), c.shape) << c.x << "," << c.y;
    EXPECT_EQ(d->hitTestPoint(c.x, c.y, false), c.box) << c.x << "," << c.y;
  }
  d->visible = false;
  EXPECT_TRUE(d->hitTestPoint(100, 100, true)) << "hidden objects answer hit tests";
  EXPECT_EQ(targetName(stage(), 100, 100), "-") << "but take no touches";
}

TEST_F(HitTests, MasksClipTouchesAndHitAreasCountWhileHidden) {
  auto big = box("big", 0, 0, 300, 300);
  auto maskShape = std::make_shared<rt::Shape>();
  maskShape->graphics.beginFill(0);
  maskShape->graphics.drawRect(0, 0, 100, 100);
  big->addChild(maskShape);
  // The mask is both a child of big and its mask. It cuts the 300x300 box down to 100x100 for
  // touches as well as for hitTestPoint.
  big->setMask(maskShape);
  stage().addChild(big);
  EXPECT_EQ(targetName(stage(), 50, 50), "big");
  EXPECT_EQ(targetName(stage(), 200, 200), "-") << "outside the mask";
  EXPECT_FALSE(big->hitTestPoint(200, 200, true));

  auto btn = std::make_shared<rt::Sprite>();  // draws nothing itself
  btn->name = "btn";
  btn->x = 400;
  auto area = box("area", 0, 0, 80, 80);
  area->visible = false;
  btn->addChild(area);
  btn->setHitArea(area);
  stage().addChild(btn);
  // Stage x 440 is 40 inside btn, within the 80 wide area; 490 is 90 and misses. The hit names
  // btn, not area, although btn draws nothing and the area is hidden.
  EXPECT_EQ(targetName(stage(), 440, 40), "btn");
  EXPECT_EQ(targetName(stage(), 490, 40), "-");
}

TEST_F(HitTests, TouchSwitchesMakeObjectsTransparentOrTakeTheirChildrensTouches) {
  auto scene = box("scene", 0, 0, 640, 1120);
  stage().addChild(scene);
  auto overlay = box("overlay", 0, 0, 640, 200);
  overlay->mouseEnabled = false;
  overlay->mouseChildren = false;
  stage().addChild(overlay);
  EXPECT_EQ(targetName(stage(), 100, 100), "scene") << "a switched-off overlay lets touches through";

  auto button = box("button", 0, 400, 200, 100);
  auto label = box("label", 10, 10, 50, 50);
  button->addChild(label);
  scene->addChild(button);
  // The label covers x 10..60 and y 410..460 on the stage, so the point (20,420) is over both it
  // and the button, and the deeper object wins until mouseChildren is switched off.
  EXPECT_EQ(targetName(stage(), 20, 420), "label");
  button->mouseChildren = false;
  EXPECT_EQ(targetName(stage(), 20, 420), "button");
  button->mouseChildren = true;
  label->mouseEnabled = false;  // a plain label: its parent takes it
  auto plainShape = std::make_shared<rt::Shape>();
  plainShape->graphics.beginFill(0);
  plainShape->graphics.drawRect(0, 0, 10, 10);
  plainShape->x = 150;
  button->addChild(plainShape);
  // The point lies in the 10x10 drawing, which starts at (150,400) on the stage. A Shape is never
  // the target itself, so the button is named.
  EXPECT_EQ(targetName(stage(), 155, 405), "button") << "a drawing without touch goes to its container";
}

TEST_F(HitTests, TopmostFirstAndBitmapsByTheirRectangle) {
  auto lower = box("lower", 0, 0, 100, 100);
  auto upper = box("upper", 50, 50, 100, 100);
  stage().addChild(lower);
  stage().addChild(upper);
  EXPECT_EQ(targetName(stage(), 60, 60), "upper");
  // Moving lower to the last index puts it in front; the last child is the topmost one. Both boxes
  // cover (60,60), so only their order decides.
  stage().setChildIndex(lower, stage().numChildren() - 1);
  EXPECT_EQ(targetName(stage(), 60, 60), "lower");
  auto holder = std::make_shared<rt::Sprite>();
  holder->name = "holder";
  holder->x = 300;
  // The bitmap is filled with 0, fully transparent, and still counts: its 40x30 rectangle is what
  // matters, so (339,29) is its last pixel and x 341 lies beyond it.
  holder->addChild(std::make_shared<rt::Bitmap>(rt::BitmapData::create(40, 30, true, 0)));
  stage().addChild(holder);
  EXPECT_EQ(targetName(stage(), 339, 29), "holder");
  EXPECT_EQ(targetName(stage(), 341, 10), "-");
}

// A flip passes through scale 0 (a signboard turning over, a clip's tween from 0): folded flat, an
// object has no area and takes no touch, here or anywhere else on the screen.
TEST_F(HitTests, AnObjectFoldedToZeroScaleTakesNoTouchAnywhere) {
  struct Case {
    const char* name;
    bool foldPanel;  // else the picture inside it
    double scaleX, scaleY;
  } cases[] = {
      {"picture folded across", false, 0, 1},
      {"picture folded down", false, 1, 0},
      {"panel folded across", true, 0, 1},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty stage, otherwise the panel of the case before would still lie
    // under the new one.
    stage().removeChildren();
    stage().addChild(box("scene", 0, 0, 640, 1120));
    auto panel = std::make_shared<rt::Sprite>();
    panel->name = "panel";
    panel->x = 475;
    panel->y = 735;
    panel->mouseChildren = false;
    auto picture = box("picture", -100, -75, 200, 150);  // centred on its holder, as panel pictures are
    auto holder = std::make_shared<rt::Sprite>();
    holder->addChild(picture);
    panel->addChild(holder);
    stage().addChild(panel);
    // Shows that the unfolded panel does take the touch, so the misses below come from the fold
    // alone.
    ASSERT_EQ(targetName(stage(), 475, 735), "panel") << c.name;
    auto& folded = c.foldPanel ? static_cast<rt::DisplayObject&>(*panel) : static_cast<rt::DisplayObject&>(*holder);
    folded.scaleX = c.scaleX;
    folded.scaleY = c.scaleY;
    // A matrix with a zero scale has no inverse, so a stage point cannot be mapped back into the
    // object. An inverse that answered (0,0) would land inside the picture, which is centred on
    // its holder's origin, and would make the panel hit everywhere; hence the points far from it
    // as well as the one at its centre.
    for (auto [x, y] : {std::pair{165.0, 385.0}, {475.0, 735.0}, {10.0, 1100.0}}) {
      EXPECT_EQ(targetName(stage(), x, y), "scene") << c.name << " at " << x << "," << y;
      EXPECT_FALSE(panel->hitTestPoint(x, y, true)) << c.name << " at " << x << "," << y;
    }
  }
}

TEST(Bounds, HiddenAndRotatedObjectsAndSizeThroughScale) {
  rt::Sprite parent;
  auto child = std::make_shared<rt::Sprite>();
  child->graphics.beginFill(0);
  child->graphics.drawRect(0, 0, 100, 50);
  child->x = 10;
  child->y = 20;
  parent.addChild(child);
  child->visible = false;
  rt::Rect b = child->getBounds(&parent);
  EXPECT_EQ(b, (rt::Rect{10, 20, 100, 50}));
  EXPECT_EQ(parent.getBounds(&parent), (rt::Rect{10, 20, 100, 50})) << "hidden children count in their parent's size";
  child->rotation = 90;
  b = child->getBounds(&parent);
  // A quarter turn about the child's origin at (10,20) sends the corner (0,50) to (-40,20) and
  // (100,0) to (10,120), so the box starts at x -40 and its width and height change places.
  EXPECT_NEAR(b.x, -40, 1e-9);
  EXPECT_NEAR(b.y, 20, 1e-9);
  EXPECT_NEAR(b.width, 50, 1e-9);
  EXPECT_NEAR(b.height, 100, 1e-9);
  child->rotation = 0;
  child->setWidth(50);
  // setWidth works through the scale: 50 wanted over 100 drawn gives 0.5.
  EXPECT_DOUBLE_EQ(child->scaleX, 0.5);
  EXPECT_DOUBLE_EQ(child->width(), 50);
  child->scaleX = 0.29;
  EXPECT_EQ(child->scaleX, 0.29) << "numbers read back exactly";
  rt::Point g = child->localToGlobal({10, 10});
  EXPECT_NEAR(g.x, 10 + 2.9, 1e-9);
  rt::Point l = child->globalToLocal(g);
  EXPECT_NEAR(l.x, 10, 1e-9);
  EXPECT_NEAR(l.y, 10, 1e-9);
}

TEST(Containers, IndexOperationsAndReparenting) {
  rt::Sprite a, b;
  auto c1 = std::make_shared<rt::Sprite>(), c2 = std::make_shared<rt::Sprite>(), c3 = std::make_shared<rt::Sprite>();
  c1->name = "c1";
  a.addChild(c1);
  a.addChild(c2);
  a.addChildAt(c3, 0);
  EXPECT_EQ(a.getChildIndex(c3.get()), 0);
  // The list was c3, c1, c2; moving c3 to index 2 makes it c1, c2, c3.
  a.setChildIndex(c3, 2);
  EXPECT_EQ(a.getChildAt(2), c3);
  EXPECT_EQ(a.getChildByName("c1"), c1);
  // Adding a child to a second container takes it out of the first, so a child never has two
  // parents; a then reports index -1 for c1 and refuses to remove it.
  b.addChild(c1);
  EXPECT_EQ(c1->parent(), &b);
  EXPECT_EQ(a.numChildren(), 2);
  EXPECT_EQ(a.getChildIndex(c1.get()), -1);
  EXPECT_FALSE(a.removeChild(c1));
  c2->addChild(c3);  // moves c3 under its sibling
  // contains looks below the direct children: c3 now hangs under c2, which is still a child of a.
  EXPECT_TRUE(a.contains(c3.get()));
  c3->addChild(std::static_pointer_cast<rt::DisplayObject>(c2));  // a cycle is refused
  EXPECT_EQ(c2->parent(), &a);
}
