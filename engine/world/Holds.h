#pragma once
#include <string>
#include <variant>
#include <vector>

class CAbility;
class CAlchemyRecipe;
class CAttribute;
class CBaseItemPicture;
class CBaseItemType;
class CBaseMonsterType;
class CCharClass;
class CDisease;
class CFpsItem;
class CGlobal;
class CInteriorPicture;
class CItem;
class CItemType;
class CMapArea;
class CMapObjectType;
class CModMusic;
class CMonsterType;
class CNpcFace;
class CNpcType;
class CPalette;
class CPicture;
class CRace;
class CScene;
class CScript;
class CSkill;
class CSkyType;
class CSpell;
class CSpellAnim;
class CTopic;
class CWavSound;
class CZared;

// Something the editor or play can delete, replace or rename, and that other things may hold: a record of
// a table, a picture or palette, a map, an item, a script.
using HeldThing =
    std::variant<const CMapObjectType*, const CPalette*, const CPicture*, const CItemType*,
                 const CBaseItemType*, const CBaseItemPicture*, const CFpsItem*, const CMonsterType*,
                 const CBaseMonsterType*, const CNpcType*, const CNpcFace*, const CSpell*, const CSpellAnim*,
                 const CAbility*, const CDisease*, const CScript*, const CWavSound*, const CModMusic*,
                 const CScene*, const CSkyType*, const CGlobal*, const CZared*, const CRace*,
                 const CCharClass*, const CSkill*, const CAttribute*, const CAlchemyRecipe*,
                 const CInteriorPicture*, const CTopic*, const CMapArea*, const CItem*>;

// Who holds a thing. What the design holds stays: a delete is refused. What the editor or play holds is
// let go before the thing goes.
enum class HoldSide
{
    Design, // map cells, the world's own fields, each map's defaults, other records
    Editor, // undo steps, the copy buffer, the working copies of open dialogs
    Play,   // the party, its slots and hands, piles, screens over play, actions, casts, the script context
};

// One hold: its side and the holder, worded to follow "is used " in a message ("on the map demo_keep",
// "by the world's water").
struct CHold
{
    HoldSide m_side;
    std::string m_holder;
};

// A part of the program that can hold things: the design, play, the editor's undo and copy buffer, an open
// dialog's working copy.
class CHoldKeeper
{
public:
    virtual ~CHoldKeeper() = default;
    // Appends every hold of this keeper on the thing.
    virtual void FindHolds(const HeldThing& thing, std::vector<CHold>& holds) const = 0;
    // The thing is about to go: this keeper lets go of it, the design's holds excepted (those refuse).
    virtual void EndHolds(const HeldThing& thing) = 0;
};

// The one place that answers "what holds this?". Every path that deletes, replaces or renames a thing asks
// it first: a thing the design holds is refused, naming the holder; every other hold is ended.
class CHoldRegistry
{
public:
    // The keeper answers from now on until it is removed; a keeper added twice answers once.
    void Add(CHoldKeeper* pKeeper);
    void Remove(CHoldKeeper* pKeeper);

    std::vector<CHold> FindHolds(const HeldThing& thing) const;
    // The first hold of the design; false when the design holds nothing of the thing.
    bool FindDesignHold(const HeldThing& thing, CHold& hold) const;
    // Before a delete or replace: false when the design holds the thing (the hold in *pRefusal); else every
    // keeper has let go of it and true.
    bool Release(const HeldThing& thing, CHold* pRefusal = nullptr);
    // Every keeper lets go of the thing, whoever holds it: for things that go whatever holds them (an item
    // used up, a world closed).
    void EndHolds(const HeldThing& thing);

private:
    std::vector<CHoldKeeper*> m_keepers;
};

// A keeper that answers while it lives, such as an open dialog's working copy.
class CScopedHoldKeeper : public CHoldKeeper
{
public:
    explicit CScopedHoldKeeper(CHoldRegistry& registry) : m_registry(registry) { m_registry.Add(this); }
    ~CScopedHoldKeeper() override { m_registry.Remove(this); }
    CScopedHoldKeeper(const CScopedHoldKeeper&) = delete;
    CScopedHoldKeeper& operator=(const CScopedHoldKeeper&) = delete;

private:
    CHoldRegistry& m_registry;
};
