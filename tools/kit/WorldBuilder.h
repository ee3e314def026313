#pragma once
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

class CGame;
class CMapArea;
class CBaseItemType;
class CItemType;
class CMapObjectType;
class CPalette;
class CWorld;

// Helpers shared by the base worlds and the demo world: records go into the game's own tables and the
// catalogue, and the world saves them through its own writer.
namespace kit
{

// A door's lock level in tens lies in bits 6-9 of its object's state word; bits 2-3 of the door cell's
// block option say how it opens, here with a key. Only a door that opens with a key keeps a lock: the
// editor's properties dialog clears the lock of any other.
constexpr int kDoorLockShift = 6;
constexpr uint8_t kDoorOpenerKey = 1 << 2;

// A new world of the game with its header values.
CWorld* NewWorld(CGame* pGame, const char* pId, const char* pName, const char* pFileName,
                 uint8_t nConnectedCity);

// Adds the picture to the catalogue under the id: a PAL picture when it fits a world record, else (opaque
// pictures only) a VQ picture. Pure white is transparent when bKeyed is set. False when the picture could
// not be made.
bool AddPicture(CGame* pGame, const char* pId, const QImage& image, bool bKeyed);

// A palette of the catalogue that recolours the picture of that id: its palette or codebook colours with
// the hue turned by the degrees given. Null when the picture is missing or a mask.
CPalette* AddRecolouredPalette(CGame* pGame, const char* pId, const char* pPictureId, int nHueShift);

// A map object type of the kind, added to the game's types, with the pictures in its slots (fewer ids
// than slots leave the rest empty; more add slots, as animation kinds need) and the palettes after the
// base palette.
CMapObjectType* AddType(CGame* pGame, int nKind, const char* pId, const char* pName,
                        const std::vector<std::string>& pictures,
                        const std::vector<std::string>& palettes = {});

// A map of the world: id, title, surface or dungeon, the map's floor and ceiling types.
CMapArea* AddMap(CWorld* pWorld, const char* pId, const char* pTitle, bool bSurface, CMapObjectType* pFloor,
                 CMapObjectType* pCeiling);

// Saves the world as a world database of the data folder under its file name, its enchanted item types
// priced first; 1 on success.
int SaveWorld(CWorld* pWorld);

// An item picture of the catalogue under the id, keyed, with its base item picture record: shown in the
// inventory, or lying on the floor.
bool AddItemPicture(CGame* pGame, const char* pId, const QImage& image, bool bInventory);

// A face of the catalogue under the id with its face record, offered to players or to NPCs only.
bool AddFace(CGame* pGame, const char* pId, const QImage& image, bool bPlayerFace);

// A base item type of the category and subtype with its inventory and dropped pictures, holding no enchant
// storage.
CBaseItemType* AddBaseItemType(CGame* pGame, const char* pId, const char* pInventoryPicture,
                               const char* pDroppedPicture, uint8_t nCategory, uint8_t nSubtype);
// The same with the kit's pictures of the item (DrawItemPicture): the inventory picture of the id given and
// the one lying on the floor ("demo_dropbook" for "demo_book"), both added to the catalogue; null when one
// could not be made.
CBaseItemType* AddDrawnBaseItemType(CGame* pGame, const char* pId, const char* pPicture, uint8_t nCategory,
                                    uint8_t nSubtype);

// An item type on the base type, with its name, value and flags.
CItemType* AddItemType(CGame* pGame, const CBaseItemType* pBase, const char* pId, const char* pName,
                       uint32_t nValue, uint8_t nFlags);

// Compiles the source while the world is the game's current one, so that its objects are known, and adds it
// to the game's scripts as a map object script under the id; false (with a message) when it does not
// compile.
bool CompileScript(CGame* pGame, CWorld* pWorld, const char* pId, const char* pSource);

} // namespace kit
