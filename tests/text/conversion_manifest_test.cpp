// The manifest of a converted folder: written and read back whole, a damaged one named with its
// line, and the files on disk compared with it.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "text/conversion_manifest.h"
#include "text/error.h"

namespace qto::text {
namespace {

// Puts a folder's manifest through writing, reading and checking, with one sample shared by the
// round-trip and disk tests. Damaged texts are written straight to _Conversion.csv, past
// WriteManifest, to reach the reader's errors. The header digest is tested on plain strings,
// without a folder.
ConversionManifest Sample() {
  ConversionManifest manifest;
  manifest.finished = true;
  manifest.source = "house.ifc";
  manifest.sourceSize = 1234;
  manifest.sourceModified = "1704441772.123456789";
  manifest.headerDigest = "0123456789abcdef";
  manifest.version = "0.1.0";
  manifest.files = {{"IfcWall.csv", 5, 3}, {"_Units.csv", 0, 2}};
  return manifest;
}

TEST(ConversionManifest, IsReadAsWritten) {
  test::TempDir dir;
  EXPECT_FALSE(ReadManifest(dir.dir()).has_value()) << "a folder without one";
  for (const bool finished : {true, false}) {
    ConversionManifest manifest = Sample();
    manifest.finished = finished;
    WriteManifest(dir.dir(), manifest);
    EXPECT_EQ(ReadManifest(dir.dir()), manifest);
  }
  // The loop's last pass wrote finished = false over the first manifest, so the file now starts
  // with "unfinished".
  EXPECT_TRUE(test::ReadFile(dir / "_Conversion.csv").starts_with("Conversion\tunfinished\r\nSource\thouse.ifc\r\n"));
}

TEST(ConversionManifest, ADamagedOneIsAnErrorNamingItsLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c : {Case{"Conversion\tdone\r\n", "line 1: the conversion is neither finished nor unfinished"},
                        Case{"Conversion\tfinished\r\nSourceSize\tbig\r\n", "line 2: the size is not a number"},
                        Case{"Conversion\tfinished\r\nFile\tSize\tLines\r\nIfcWall.csv\t5\r\n",
                             "line 3: not a line \"file<TAB>size<TAB>lines\""},
                        Case{"Source\thouse.ifc\r\n", "is not a conversion's manifest"},
                        Case{"garbage\r\n", "line 1: not a line \"key<TAB>value\""}}) {
    SCOPED_TRACE(c.text);
    test::TempDir dir;
    test::WriteFile(dir / "_Conversion.csv", c.text);
    try {
      ReadManifest(dir.dir());
      ADD_FAILURE() << "read";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), dir.dir() + "_Conversion.csv: " + c.message);
    }
  }
}

TEST(ConversionManifest, TheFilesOnDiskAreComparedWithIt) {
  test::TempDir dir;
  const ConversionManifest manifest = Sample();
  test::WriteFile(dir / "IfcWall.csv", "12345");
  EXPECT_EQ(ManifestDisagreement(dir.dir(), manifest), "_Units.csv is missing");
  test::WriteFile(dir / "_Units.csv", "");
  // Line counts are not compared: "12345" has no line end though the sample gives 3 lines, and the
  // empty _Units.csv is listed with 2, yet nothing disagrees.
  EXPECT_EQ(ManifestDisagreement(dir.dir(), manifest), "");
  test::WriteFile(dir / "IfcWall.csv", "1234");
  EXPECT_EQ(ManifestDisagreement(dir.dir(), manifest), "IfcWall.csv holds 4 bytes, the conversion wrote 5");
}

TEST(ConversionManifest, TheHeaderDigestCoversTheHeaderAlone) {
  const std::string header = "ISO-10303-21;\r\nHEADER;\r\nFILE_NAME('a');\r\nENDSEC;\r\n";
  // The two texts differ only after DATA;, in #1=X() against #2=Y(), so the digest must stop
  // before the entities.
  EXPECT_EQ(HeaderDigest(header + "DATA;\r\n#1=X();"), HeaderDigest(header + "DATA;\r\n#2=Y();"));
  EXPECT_NE(HeaderDigest(header), HeaderDigest("ISO-10303-21;\r\nHEADER;\r\nFILE_NAME('b');\r\nENDSEC;\r\n"));
  EXPECT_EQ(HeaderDigest(header).size(), 16u);
}

}  // namespace
}  // namespace qto::text
