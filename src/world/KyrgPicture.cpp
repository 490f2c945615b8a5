// The picture slots' chunk table, reset and reload.
#include "world/KyrgPicture.h"

TKyrgPicture* KyrgPicture = nullptr;

TKyrgPictureItem::TKyrgPictureItem(int32_t id) : TCatalogItem(id) {
  Sheet.AutoSize = true;
  Clear();
}

const TCatalogTable& TKyrgPictureItem::Table() const {
  using T = TKyrgPictureItem;
  static const TCatalogTable table("picture",
                                   {
                                       FieldString<&T::FileName>(1, "file", "", true),
                                       FieldReal<&T::ShownX>(2, "shown_x", 0),
                                       FieldReal<&T::ShownY>(3, "shown_y", 0),
                                       FieldReal<&T::X>(4, "x", 0),
                                       FieldReal<&T::Y>(5, "y", 0),
                                       FieldFlag<&T::MovesWithMap>(6, "moves_with_map", 0),
                                       FieldReal<&T::Magnification>(7, "magnification", 100),
                                       FieldReal<&T::Transparency>(8, "transparency", 0),
                                       FieldFlag<&T::TransparentColor>(9, "transparent_color", 0),
                                       FieldReal<&T::Red>(11, "red", 100),
                                       FieldReal<&T::Green>(12, "green", 100),
                                       FieldReal<&T::Blue>(13, "blue", 100),
                                       FieldReal<&T::Saturation>(14, "saturation", 100),
                                       FieldInt<&T::Effect>(15, "effect", 0),
                                       FieldReal<&T::EffectStrength>(16, "effect_strength", 0),
                                       FieldReal<&T::TargetX>(31, "target_x", 0),
                                       FieldReal<&T::TargetY>(32, "target_y", 0),
                                       FieldInt<&T::TargetMagnification>(33, "target_magnification", 100),
                                       FieldInt<&T::TargetTransparency>(34, "target_transparency", 0),
                                       FieldInt<&T::TargetRed>(41, "target_red", 100),
                                       FieldInt<&T::TargetGreen>(42, "target_green", 100),
                                       FieldInt<&T::TargetBlue>(43, "target_blue", 100),
                                       FieldInt<&T::TargetSaturation>(44, "target_saturation", 100),
                                       FieldInt<&T::TargetEffectStrength>(46, "target_effect_strength", 0),
                                       FieldInt<&T::Frames>(51, "frames", 0),
                                       FieldReal<&T::Angle>(52, "angle", 0),
                                       FieldInt<&T::WavePhase>(53, "wave_phase", 0),
                                   });
  return table;
}

void TKyrgPictureItem::Clear() {
  TCatalogItem::Clear();
  Sheet.SetSize(0, 0);
  Sheet.Transparent = false;
}

void TKyrgPictureItem::ReloadImage() { Sheet.Transparent = TransparentColor != 0; }

void TKyrgPictureItem::AfterLoad() { ReloadImage(); }

void TKyrgPicture::EnsureItems() {
  for (int32_t id = 1; id <= KyrgPictureCount; ++id) Get(id);
}

void TKyrgPicture::Reset() {
  EnsureItems();
  for (int32_t i = 0; i < Count(); ++i) Items(i)->Clear();
}

void TKyrgPicture::LoadFromStream(TCatalogReader& reader) {
  TCatalog::LoadFromStream(reader);
  EnsureItems();
}
