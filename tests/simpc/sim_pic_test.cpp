// The simulated interrupt controllers: priorities, masks, edges, the
// cascade and end of interrupt, as the driver's tests rely on them.
#include "tests/simpc/sim_pic.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

SimPics AllEnabled() {
  SimPics pics;
  pics.first.mask = 0;
  pics.second.mask = 0;
  return pics;
}

void Edge(SimPics& pics, int line) {
  PicSetLevel(pics, line, true);
  PicSetLevel(pics, line, false);
}

TEST(SimPic, HigherLinesFirstAndInServiceBlocksUntilEndOfInterrupt) {
  SimPics pics = AllEnabled();
  Edge(pics, 4);
  Edge(pics, 3);
  EXPECT_EQ(PicAcknowledge(pics), 0x0B);
  EXPECT_EQ(PicPending(pics), -1);  // line 3 in service holds line 4
  Edge(pics, 0);
  EXPECT_EQ(PicAcknowledge(pics), 0x08);  // the timer goes before it
  PicWrite(pics, 0x20, 0x20);              // ends the timer's
  EXPECT_EQ(PicPending(pics), -1);
  PicWrite(pics, 0x20, 0x63);  // specific: line 3
  EXPECT_EQ(PicAcknowledge(pics), 0x0C);
  EXPECT_EQ(PicAcknowledge(pics), -1);
}

TEST(SimPic, MaskedEdgeWaitsAndAHeldLevelIsOneRequest) {
  SimPics pics = AllEnabled();
  PicWrite(pics, 0x21, 0x10);
  PicSetLevel(pics, 4, true);
  PicSetLevel(pics, 4, true);
  EXPECT_EQ(PicPending(pics), -1);
  EXPECT_EQ(PicRead(pics, 0x20), 0x10);  // latched all the same
  PicWrite(pics, 0x21, 0x00);
  EXPECT_EQ(PicAcknowledge(pics), 0x0C);
  PicWrite(pics, 0x20, 0x20);
  EXPECT_EQ(PicPending(pics), -1);  // still high: no new edge
  pics.loseNext[4] = true;
  PicSetLevel(pics, 4, false);
  PicSetLevel(pics, 4, true);
  EXPECT_EQ(PicPending(pics), -1);  // that edge was lost
}

TEST(SimPic, SecondControllerThroughTheCascade) {
  SimPics pics = AllEnabled();
  PicWrite(pics, 0x21, 0x04);
  Edge(pics, 10);
  EXPECT_EQ(PicPending(pics), -1);
  PicWrite(pics, 0x21, 0x00);
  EXPECT_EQ(PicAcknowledge(pics), 0x72);
  EXPECT_EQ(pics.first.inService, 0x04);
  EXPECT_EQ(pics.second.inService, 0x04);
  Edge(pics, 5);
  EXPECT_EQ(PicPending(pics), -1);  // below the cascade in priority
  PicWrite(pics, 0xA0, 0x20);
  PicWrite(pics, 0x20, 0x20);
  EXPECT_EQ(PicAcknowledge(pics), 0x0D);
}

}  // namespace
}  // namespace kv
