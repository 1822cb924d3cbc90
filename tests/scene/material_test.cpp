// Materials and libraries: lookups without regard to case and change counters.
#include "scene/material.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>


namespace kvr {
namespace {

// Checks that a material library finds, adds and deletes by name without regard to case, and that
// materials and libraries count their changes. The library hands out pointers to its materials,
// and the tests compare those pointers to tell the same material from an equal one. Revision
// counters are read before and after a step, and only their growth is checked, not its size.
TEST(MaterialLibrary, FindsNamesWithoutRegardToCase) {
  TGLMaterialLibrary library;
  TGLMaterial* grass = library.Add("Grass.jpg");
  TGLMaterial* water = library.Add("waterMAT");
  EXPECT_EQ(grass->Name(), "Grass.jpg");
  EXPECT_EQ(library.Find("GRASS.JPG"), grass);
  EXPECT_EQ(library.Find("watermat"), water);
  // The whole name has to match: leaving out the extension finds nothing.
  EXPECT_EQ(library.Find("Grass"), nullptr);
  EXPECT_EQ(library.Count(), 2);
  EXPECT_EQ(library.Material(0), grass);
  EXPECT_EQ(library.Material(1), water);
  // An index equal to the count gives null.
  EXPECT_EQ(library.Material(2), nullptr);
}

TEST(MaterialLibrary, AddingATakenNameGivesTheFirstMaterialUnchanged) {
  TGLMaterialLibrary library;
  TGLMaterial* first = library.Add("Rock.jpg");
  first->SetBlending(TBlendingMode::Opaque);
  // Read after the setup, so that only the second Add is measured.
  const uint64_t revision = library.Revision();
  TGLMaterial* again = library.Add("ROCK.jpg");
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->Name(), "Rock.jpg");
  EXPECT_EQ(library.Count(), 1);
  EXPECT_EQ(library.Revision(), revision);
}

TEST(MaterialLibrary, DeleteAndClearForgetMaterials) {
  TGLMaterialLibrary library;
  library.Add("a");
  TGLMaterial* b = library.Add("b");
  library.Add("c");
  const uint64_t revision = library.Revision();
  EXPECT_TRUE(library.Delete("A"));
  // The first call already removed the name, so there is nothing left to delete.
  EXPECT_FALSE(library.Delete("a"));
  EXPECT_GT(library.Revision(), revision);
  EXPECT_EQ(library.Find("a"), nullptr);
  // Later materials move down a place, b from index 1 to 0, while their addresses stay the same.
  EXPECT_EQ(library.Material(0), b);
  EXPECT_EQ(library.Count(), 2);
  library.Clear();
  EXPECT_EQ(library.Count(), 0);
  EXPECT_EQ(library.Find("b"), nullptr);
  EXPECT_NE(library.Add("b"), nullptr);
}

TEST(Material, DefaultsAreAnUntexturedLitOpaqueSurface) {
  const TGLMaterial material;
  EXPECT_FALSE(material.TextureEnabled());
  EXPECT_EQ(material.Blending(), TBlendingMode::Opaque);
  EXPECT_EQ(material.ImageAlpha(), TGLTextureImageAlpha::Default);
  EXPECT_EQ(material.TextureMode(), TGLTextureMode::Modulate);
  EXPECT_EQ(material.TextureScale(), glm::vec2(1, 1));
  EXPECT_TRUE(material.Lit());
  EXPECT_TRUE(material.Fogged());
  EXPECT_FALSE(material.TwoSided());
  EXPECT_TRUE(material.TextureWrap());
  EXPECT_FALSE(material.HasCubeMap());
}

// Runs a table of setters over one material and checks the counter around each. Where the defaults
// are pinned by the test above, the values here differ from them, so the check would hold even for
// a setter that ignored an unchanged value.
TEST(Material, EveryChangeBumpsTheRevision) {
  const std::function<void(TGLMaterial&)> changes[] = {
      [](TGLMaterial& m) { m.SetTextureFile("arrow.bmp"); },
      [](TGLMaterial& m) { m.SetTextureImage(std::make_shared<Image>(2, 2)); },
      [](TGLMaterial& m) { m.SetTextureEnabled(true); },
      [](TGLMaterial& m) { m.SetDiffuseColor({1, 1, 0, 0.3f}); },
      [](TGLMaterial& m) { m.SetAmbientColor({0.1f, 0.1f, 0.1f, 1}); },
      [](TGLMaterial& m) { m.SetEmissionColor({1, 0, 0, 1}); },
      [](TGLMaterial& m) { m.SetEnvColor({0, 1, 0, 1}); },
      [](TGLMaterial& m) { m.SetBlending(TBlendingMode::AlphaTest50); },
      [](TGLMaterial& m) { m.SetImageAlpha(TGLTextureImageAlpha::SuperBlackTransparent); },
      [](TGLMaterial& m) { m.SetTextureMode(TGLTextureMode::Blend); },
      [](TGLMaterial& m) { m.SetTextureOffset({0.02f, 0.04f}); },
      [](TGLMaterial& m) { m.SetTextureScale({4, 4}); },
      [](TGLMaterial& m) { m.SetTextureWrap(false); },
      [](TGLMaterial& m) { m.SetCubeMapFace(TGLCubeMapFace::NegativeZ, "hills_FR.jpg", nullptr); },
      [](TGLMaterial& m) { m.SetLit(false); },
      [](TGLMaterial& m) { m.SetFogged(false); },
      [](TGLMaterial& m) { m.SetTwoSided(true); },
  };
  TGLMaterial material("m");
  for (size_t i = 0; i < std::size(changes); ++i) {
    // Read afresh for every entry, because the changes pile up on the same material.
    const uint64_t before = material.Revision();
    changes[i](material);
    EXPECT_GT(material.Revision(), before) << "change " << i;
  }
  // A single face is enough for the material to report a cube map, even with a null image beside
  // the file name. Files are stored at the index of their face.
  EXPECT_TRUE(material.HasCubeMap());
  EXPECT_EQ(material.CubeMap().files[static_cast<size_t>(TGLCubeMapFace::NegativeZ)], "hills_FR.jpg");
}

}  // namespace
}  // namespace kvr
