/*
 * Checks that STEP statements are found by id and entity name once a text is set and ids are added
 * with the offsets of their "#", and that single statements, cut or malformed ones included, are
 * read or refused.
 */
#include "geometry/step_instances.h"

#include <gtest/gtest.h>

#include <string>

namespace qto::geometry {
namespace {

TEST(StepInstances, FindsEveryStatementByIdWithItsEntityAndAttributes) {
  const std::string text =
      "#1=IFCCARTESIANPOINT((0.,0.,0.));\r\n"
      "#20 = IFCDIRECTION ((1.,0.,0.)) ;\n"
      "#7000000000=IFCLABEL('a;b''c)');\n";
  StepInstances instances;
  instances.SetText(text, 1000);
  instances.Add(1, 0);
  instances.Add(20, text.find("#20"));
  instances.Add(7000000000, text.find("#7000000000"));
  instances.Add(1, text.find("#20"));  // a repeated id keeps its first statement

  const auto first = instances.Find(1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->entity, "IFCCARTESIANPOINT");
  EXPECT_EQ(first->attributes, "(0.,0.,0.)");
  const auto second = instances.Find(20);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->entity, "IFCDIRECTION");
  EXPECT_EQ(second->attributes, "(1.,0.,0.)");
  const auto label = instances.Find(7000000000);
  ASSERT_TRUE(label);
  // The doubled quote keeps the string open, so the ")" after it ends nothing, and the attribute
  // text keeps both quotes as written.
  EXPECT_EQ(label->attributes, "'a;b''c)'");
  EXPECT_FALSE(instances.Find(2));
  EXPECT_FALSE(instances.Find(-5));
  EXPECT_EQ(instances.size(), 3u);
  EXPECT_EQ(instances.IdsOf("IFCDIRECTION"), std::vector<std::int64_t>{20});
  // Entity names match whole: a mere prefix of IFCDIRECTION finds nothing.
  EXPECT_TRUE(instances.IdsOf("IFCDIRECT").empty());
}

TEST(StepInstances, AStatementCutOffOrWithoutAListIsNone) {
  EXPECT_FALSE(ReadStepStatement("#1=IFCWALL", 0));
  EXPECT_FALSE(ReadStepStatement("#1 IFCWALL();", 0));
  EXPECT_FALSE(ReadStepStatement("x#1=IFCWALL();", 0));
  EXPECT_FALSE(ReadStepStatement("#1=A();", 99));
  const auto cut = ReadStepStatement("#1=IFCWALL('x',(#2)", 0);
  ASSERT_TRUE(cut);  // no ";": the text's end closes it
  // The last ")" is taken as the end of the attribute list, which leaves the inner "(#2" open.
  EXPECT_EQ(cut->attributes, "'x',(#2");
}

}  // namespace
}  // namespace qto::geometry
