// The chunk table and the plain state operations of map characters.
#include "world/KyrgCharacter.h"

const TCatalogTable& TKyrgCharacter::CharacterTable() {
  using T = TKyrgCharacter;
  // Position and speed are always written, so a character read back never falls to a default.
  static const TCatalogTable table("character",
                                   {
                                       FieldFlag<&T::Active>(1, "active", 1),
                                       FieldInt<&T::MapId>(11, "map", 0, CatalogMaxInt),
                                       FieldInt<&T::X>(12, "x", 0, CatalogMaxInt),
                                       FieldInt<&T::Y>(13, "y", 0, CatalogMaxInt),
                                       FieldBytes<&T::Direction>(21, "direction", 2),
                                       FieldBytes<&T::Facing>(22, "facing", 2),
                                       FieldInt<&T::Pattern>(23, "pattern", 1),
                                       FieldInt<&T::Translucency>(24, "translucency", 0),
                                       FieldInt<&T::MoveRemaining>(31, "move_remaining", 0),
                                       FieldInt<&T::MoveFrequency>(32, "move_frequency", 2),
                                       FieldBytes<&T::Layer>(33, "layer", 1),
                                       FieldFlag<&T::NoOverlap>(34, "no_overlap", 0),
                                       FieldBytes<&T::AnimationType>(35, "animation_type", 0),
                                       FieldFlag<&T::DirectionFixed>(36, "direction_fixed", 0),
                                       FieldInt<&T::MoveSpeed>(37, "move_speed", 3, CatalogMaxInt),
                                       FieldRecord<&T::ForcedRoute>(41, "forced_route"),
                                       FieldFlag<&T::ForcedRouteActive>(42, "forced_route_active", 0),
                                       FieldInt<&T::ForcedRouteIndex>(43, "forced_route_index", 0),
                                       FieldFlag<&T::ForcedRouteDone>(44, "forced_route_done", 0),
                                       FieldFlag<&T::Hidden>(46, "hidden", 0),
                                       FieldFlag<&T::RouteThrough>(47, "route_through", 0),
                                       FieldFlag<&T::AnimationStopped>(48, "animation_stopped", 0),
                                       FieldFlag<&T::Through>(51, "through", 0),
                                       FieldInt<&T::StopCount>(52, "stop_count", 0),
                                       FieldInt<&T::AnimCount>(53, "anim_count", 0),
                                       FieldInt<&T::MaxStopCount>(54, "max_stop_count", 0),
                                       FieldFlag<&T::Jumping>(61, "jumping", 0),
                                       FieldInt<&T::JumpFromX>(62, "jump_from_x", 0),
                                       FieldInt<&T::JumpFromY>(63, "jump_from_y", 0),
                                       FieldFlag<&T::ScriptRunning>(71, "script_running", 0),
                                       FieldFlag<&T::Flying>(72, "flying", 0),
                                       FieldString<&T::GraphicName>(73, "graphic_name", "", true),
                                       FieldInt<&T::GraphicIndex>(74, "graphic_index", 0),
                                       FieldFlag<&T::UpdatedThisFrame>(75, "updated_this_frame", 0),
                                       FieldInt<&T::FlashRed>(81, "flash_red", 100),
                                       FieldInt<&T::FlashGreen>(82, "flash_green", 100),
                                       FieldInt<&T::FlashBlue>(83, "flash_blue", 100),
                                       FieldReal<&T::FlashLevel>(84, "flash_level", 0),
                                       FieldInt<&T::FlashFrames>(85, "flash_frames", 0),
                                   });
  return table;
}

const TCatalogTable& TKyrgCharacter::Table() const { return CharacterTable(); }

void TKyrgCharacter::Clear() {
  TCatalogItem::Clear();
  SavedFrequency = MoveFrequency;
}

void TKyrgCharacter::MoveTo(int32_t mapId, int32_t x, int32_t y) {
  MapId = mapId;
  X = x;
  Y = y;
  MoveRemaining = 0;
}

void TKyrgCharacter::SetHidden(bool value) {
  Hidden = value ? 1 : 0;
  Through = RouteThrough;
}

void TKyrgCharacter::Flash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = level;
  FlashFrames = frames;
}
