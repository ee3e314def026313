/*
 * Pins the byte layouts of placed map objects, monsters and active effect lists, and the rules
 * that act on them in memory. Most layout tests compare the written bytes with a literal record
 * and then read that literal back into a fresh instance, so writer and reader are checked
 * separately. Map records go through Serialize with a format version, while saved games use
 * SaveState and LoadState, which leave out zero fields. Monster records find their type through
 * the index of the game's current world, so the fixture sets that world up first; monster deltas
 * start from a type the caller has already set.
 */
#include "engine/world/MapObject.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/SaveReferencesDouble.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace
{

// The copy lets the bytes outlive the serializer, which is a local in both Write methods.
Bytes Written(const CSerializer& ser)
{
    return Bytes(ser.GetData(), ser.GetData() + ser.GetSize());
}

// A game whose current world has a monster type index of two slots: 1 empty, 2 the troll (20 hit points).
class PlacedThings : public testing::Test
{
protected:
    PlacedThings()
    {
        m_pTroll->GetId().SetName("abcd_troll");
        m_pTroll->m_nStats[kStatHitPoints] = 20;
        // Must match the troll's slot in the world's array below: the writer stores this number
        // and the reader looks the type up by it.
        m_pTroll->m_nMapIndex = 2;
        m_pNpc->GetId().SetName("abcd_guard");
        m_pNpc->m_nStats[kStatHitPoints] = 10;
        m_pNpc->m_nKind = kMonsterKindCityNpc;
        m_game.m_MonsterTypeTable.AddMonsterType(m_pTroll);
        m_game.m_MonsterTypeTable.AddMonsterType(m_pNpc);
        CWorld* pWorld = m_game.CreateWorld();
        pWorld->SetId("abcd");
        // Slot 0 stands for no type, so the array has three entries while the count, 2, is the
        // highest valid index. The guard has no slot and cannot be reached by a map record.
        pWorld->m_ppMonsterTypeIndex = new CMonsterType* [3] { nullptr, nullptr, m_pTroll };
        pWorld->m_nMonsterTypeIndexCount = 2;
        m_game.m_pCurrentWorld = pWorld;
        // The order matters: the troll comes first and so gets reference 1, which the monster
        // delta test expects in its bytes.
        m_refs.KnowMonsterType(m_pTroll);
        m_refs.KnowMonsterType(m_pNpc);
    }

    Bytes Write(CMapObject& object, int nVersion)
    {
        CSerializer ser(&m_game);
        ser.CreateForWrite(16);
        object.Serialize(&ser, nVersion, true);
        return Written(ser);
    }

    Bytes Write(CMonsterInstance& monster, int nVersion)
    {
        CSerializer ser(&m_game);
        ser.CreateForWrite(16);
        monster.Serialize(&ser, nVersion, true);
        return Written(ser);
    }

    // Reads the record and tells whether every byte was taken without failure.
    template <class T> bool Read(T& thing, const Bytes& bytes, int nVersion)
    {
        CSerializer ser(&m_game);
        ser.AttachForRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        thing.Serialize(&ser, nVersion, false);
        // Both halves are needed. The offset alone could stand at the end of a cut record, and the
        // failure flag alone would not notice bytes left over.
        return !ser.HasFailed() && ser.GetOffset() == bytes.size();
    }

    // Declared before m_refs, so the game and the types added to its table are destroyed after the
    // double that was told of them.
    CGame m_game;
    CMonsterType* m_pTroll = new CMonsterType;
    CMonsterType* m_pNpc = new CMonsterType;
    testing_support::SaveReferencesDouble m_refs;
};

// The caller owns the result. Id, pile, x and y differ from one another so that swapped fields
// show, the state word has two different bytes to show their order, and the initial flags differ
// from the current ones to show which of them a record stores.
CMapObject* MakeDoor()
{
    CMapObject* pDoor = new CMapObject;
    pDoor->SetName("abcd_door");
    pDoor->SetTarget("abcd_map#t");
    pDoor->m_nState = 0x0102;
    pDoor->m_nId = 7;
    pDoor->m_nItemPile = 3;
    pDoor->m_nX = 4;
    pDoor->m_nY = 5;
    pDoor->m_nInitialFlags = 0x03;
    pDoor->m_nFlags = 0x06;
    return pDoor;
}

} // namespace

TEST_F(PlacedThings, MapObjectRecordLayoutFollowsTheVersion)
{
    const Bytes name = {'a', 'b', 'c', 'd', '_', 'd', 'o', 'o', 'r', 0};
    const Bytes target = {'a', 'b', 'c', 'd', '_', 'm', 'a', 'p', '#', 't', 0};
    auto join = [](std::initializer_list<Bytes> parts)
    {
        Bytes all;
        for (const Bytes& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Case
    {
        int version;
        Bytes want;
        uint8_t x, y;
    };
    const Case cases[] = {
        // State word first, then ID, target, empty script, id, pile, x, y, initial flags.
        {124, join({{0x02, 0x01}, name, target, {0x00, 7, 3, 4, 5, 0x03}}), 4, 5},
        // Up to version 53 no position: a read object stays at 255, 255.
        {53, join({{0x02, 0x01}, name, target, {0x00, 7, 3, 0x03}}), 255, 255},
        // Up to version 52 the state word follows the script.
        {52, join({name, target, {0x00, 0x02, 0x01, 7, 3, 0x03}}), 255, 255},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CMapObject> pDoor(MakeDoor());
        EXPECT_EQ(Write(*pDoor, c.version), c.want) << c.version;

        // A fresh object per version, so a position the record lacks shows the constructor's 255
        // and not a value from the previous case.
        CMapObject read;
        ASSERT_TRUE(Read(read, c.want, c.version)) << c.version;
        EXPECT_STREQ(read.GetName(), "abcd_door");
        EXPECT_STREQ(read.GetTarget(), "abcd_map#t");
        // The door has no script. It is written as a single zero byte and comes back as a null
        // pointer, not as an empty text.
        EXPECT_EQ(read.GetScript(), nullptr);
        EXPECT_EQ(read.m_nState, 0x0102);
        EXPECT_EQ(read.m_nId, 7);
        EXPECT_EQ(read.m_nItemPile, 3);
        EXPECT_EQ(read.m_nX, c.x) << c.version;
        EXPECT_EQ(read.m_nY, c.y) << c.version;
        EXPECT_EQ(read.m_nInitialFlags, 0x03);
        EXPECT_EQ(read.m_nFlags, 0x03) << "current flags become the initial flags";
    }
}

TEST_F(PlacedThings, MapObjectCopyAndResetKeepTheirOwnTexts)
{
    std::unique_ptr<CMapObject> pDoor(MakeDoor());
    pDoor->SetScript("abcd_open");
    // Cloned before the original is reset, so the texts below survive only if the copy has its
    // own.
    std::unique_ptr<CMapObject> pCopy(pDoor->Clone());
    pDoor->Reset();
    EXPECT_EQ(pDoor->GetTarget(), nullptr);
    EXPECT_EQ(pDoor->m_nX, 255);
    EXPECT_EQ(pDoor->m_nFlags, kObjectVisible);
    EXPECT_STREQ(pCopy->GetName(), "abcd_door");
    EXPECT_STREQ(pCopy->GetTarget(), "abcd_map#t");
    EXPECT_STREQ(pCopy->GetScript(), "abcd_open");
    EXPECT_EQ(pCopy->m_nState, 0x0102);
    EXPECT_EQ(pCopy->m_nFlags, 0x06);

    pCopy->m_nScriptState = 9;
    pCopy->ResetToDefaults();
    // 0x06 goes back to 0x03, which also shows that Clone took the initial flags along.
    EXPECT_EQ(pCopy->m_nFlags, 0x03);
    EXPECT_EQ(pCopy->m_nScriptState, 0);
    EXPECT_EQ(pCopy->m_nState, 0x0102) << "the state word is not reset";
}

TEST_F(PlacedThings, MapObjectDeltaCarriesOnlyWhatIsNotZero)
{
    struct Case
    {
        uint8_t pile;
        uint16_t state;
        uint8_t flags, scriptState;
        Bytes want;
    };
    // The byte after the id tells which fields follow: 0x01 pile, 0x02 state, 0x04 flags, 0x08
    // script state. With 0x0F all four do: the pile as 3, 0x00, the state 0x0240 low byte first as
    // 0x40, 0x02, then 0x05 and 9. The pile takes two bytes here but one in the map record.
    const Case cases[] = {
        {0, 0, 0, 0, {7, 0x00}},
        {0, 0, 0x01, 0, {7, 0x04, 0x01}},
        {3, 0x0240, 0x05, 9, {7, 0x0F, 3, 0x00, 0x40, 0x02, 0x05, 9}},
        {0, 0x0240, 0, 0, {7, 0x02, 0x40, 0x02}},
    };
    for (const Case& c : cases)
    {
        CMapObject object;
        object.m_nId = 7;
        object.m_nItemPile = c.pile;
        object.m_nState = c.state;
        object.m_nFlags = c.flags;
        object.m_nScriptState = c.scriptState;
        CSerializer ser(&m_game);
        ser.CreateForWrite(16);
        object.SaveState(&ser);
        EXPECT_EQ(Written(ser), c.want);

        // The map has read the id; absent fields were 0 when the game was saved, whatever the map record
        // gave.
        CMapObject read;
        // Nonzero starting values, so that a loader which merely skips absent fields is caught.
        read.m_nState = 0x0155;
        read.m_nItemPile = 4;
        read.m_nFlags = 0x03;
        read.m_nScriptState = 2;
        ser.AttachForRead(c.want.data(), static_cast<uint32_t>(c.want.size()));
        ASSERT_TRUE(ser.Seek(1));
        ASSERT_TRUE(read.LoadState(&ser));
        EXPECT_EQ(ser.GetOffset(), c.want.size());
        EXPECT_EQ(read.m_nItemPile, c.pile);
        EXPECT_EQ(read.m_nState, c.state);
        EXPECT_EQ(read.m_nFlags, c.flags);
        EXPECT_EQ(read.m_nScriptState, c.scriptState);
    }
}

TEST_F(PlacedThings, MonsterRecordAtTheCurrentVersionStoresNoHitPoints)
{
    CMonsterInstance monster;
    monster.m_pType = m_pTroll;
    monster.m_nHp = 3;
    monster.m_nId = 9;
    monster.m_nInitialFlags = 0x06;
    monster.m_nFlags = 0x04;
    monster.m_nLinkedObject = 4;
    monster.m_nX = 1;
    monster.m_nY = 2;
    monster.m_nHomeX = 10;
    monster.m_nHomeY = 11;
    monster.m_nItemPile = 5;
    // Type index in two bytes, low byte first, then id, initial flags, linked object, home x, home
    // y and pile. The current hit points 3, flags 0x04 and position (1, 2) are not stored, so
    // reading yields the type's 20 hit points, the initial flags and the home position.
    const Bytes want = {0x02, 0x00, 9, 0x06, 4, 10, 11, 5};
    EXPECT_EQ(Write(monster, kWorldFormatVersion), want);

    CMonsterInstance read;
    ASSERT_TRUE(Read(read, want, kWorldFormatVersion));
    EXPECT_EQ(read.m_pType, m_pTroll);
    EXPECT_EQ(read.m_nHp, 20);
    EXPECT_EQ(read.m_nId, 9);
    EXPECT_EQ(read.m_nFlags, 0x06);
    EXPECT_EQ(read.m_nInitialFlags, 0x06);
    EXPECT_EQ(read.m_nLinkedObject, 4);
    EXPECT_EQ(read.m_nX, 10);
    EXPECT_EQ(read.m_nY, 11);
    EXPECT_EQ(read.m_nHomeX, 10);
    EXPECT_EQ(read.m_nHomeY, 11);
    EXPECT_EQ(read.m_nItemPile, 5);
}

TEST_F(PlacedThings, OldMonsterRecordsAreReadFieldByField)
{
    struct Case
    {
        int version;
        Bytes bytes;
        int16_t hp;
        uint8_t flags, pile;
    };
    // Versions 64 to 70 store the hit points, 0x0C, 0x00 = 12; from 88 on they come from the type.
    // 0xEE marks the bytes to drop, one at 64 and two at 65; taking one for a coordinate would
    // give 238 instead of 10. At 64 and 65 the bits 0x18 are removed, 0x1E becoming 0x06, and only
    // 89 carries a pile.
    const Case cases[] = {
        // Stored hit points, one dropped byte, facing bits cleared.
        {64, {0x02, 0x00, 0x0C, 0x00, 9, 0x1E, 4, 0xEE, 10, 11}, 12, 0x06, 0},
        {65, {0x02, 0x00, 0x0C, 0x00, 9, 0x1E, 4, 0xEE, 0xEE, 10, 11}, 12, 0x06, 0},
        {70, {0x02, 0x00, 0x0C, 0x00, 9, 0x1E, 4, 10, 11}, 12, 0x1E, 0},
        {88, {0x02, 0x00, 9, 0x1E, 4, 10, 11}, 20, 0x1E, 0},
        {89, {0x02, 0x00, 9, 0x1E, 4, 10, 11, 5}, 20, 0x1E, 5},
    };
    for (const Case& c : cases)
    {
        CMonsterInstance read;
        ASSERT_TRUE(Read(read, c.bytes, c.version)) << c.version;
        EXPECT_EQ(read.m_pType, m_pTroll);
        EXPECT_EQ(read.m_nHp, c.hp) << c.version;
        EXPECT_EQ(read.m_nFlags, c.flags) << c.version;
        EXPECT_EQ(read.m_nInitialFlags, c.flags) << c.version;
        EXPECT_EQ(read.m_nX, 10);
        EXPECT_EQ(read.m_nHomeY, 11);
        EXPECT_EQ(read.m_nItemPile, c.pile) << c.version;
    }
}

TEST_F(PlacedThings, MonsterWithoutTypeAtItsIndexIsReadWithoutType)
{
    // 0, an empty slot and an index past the table.
    for (uint8_t index : {0, 1, 3, 0xFF})
    {
        const Bytes bytes = {index, 0x00, 9, 0x06, 4, 10, 11, 5};
        CMonsterInstance read;
        // The record is still read to its end, so a bad index does not shift the records after it.
        // The cast prints the index as a number, not as a character.
        EXPECT_TRUE(Read(read, bytes, kWorldFormatVersion)) << int(index);
        EXPECT_EQ(read.m_pType, nullptr) << int(index);
        EXPECT_EQ(read.m_nHp, 0) << "no hit points from a missing type";
        testing_support::ExpectDebugHalts(1);
    }
}

TEST_F(PlacedThings, MonsterRecordWithoutCurrentWorldHasNoType)
{
    // Index 2 would be found if the world were there, so the null type comes from the missing
    // world alone.
    m_game.m_pCurrentWorld = nullptr;
    CMonsterInstance read;
    EXPECT_TRUE(Read(read, {0x02, 0x00, 9, 0x06, 4, 10, 11, 5}, kWorldFormatVersion));
    EXPECT_EQ(read.m_pType, nullptr);
    testing_support::ExpectDebugHalts(1, testing::Message() << "a type index read without a world");
}

TEST_F(PlacedThings, CutRecordsFailAtEveryLength)
{
    std::unique_ptr<CMapObject> pDoor(MakeDoor());
    const Bytes object = Write(*pDoor, kWorldFormatVersion);
    for (size_t n = 0; n < object.size(); ++n)
    {
        CMapObject read;
        EXPECT_FALSE(Read(read, Bytes(object.begin(), object.begin() + n), kWorldFormatVersion)) << n;
    }
    // The version 65 form is the longest of the monster records used here, so the cuts also fall
    // inside the stored hit points and between the dropped bytes.
    const Bytes monster = {0x02, 0x00, 0x0C, 0x00, 9, 0x1E, 4, 0xEE, 0xEE, 10, 11};
    for (size_t n = 0; n < monster.size(); ++n)
    {
        CMonsterInstance read;
        EXPECT_FALSE(Read(read, Bytes(monster.begin(), monster.begin() + n), 65)) << n;
    }
}

TEST_F(PlacedThings, MonsterDeltaLeavesOutZeroFields)
{
    struct Case
    {
        int16_t hp;
        uint8_t flags, linked, pile, x, y;
        Bytes want;
    };
    // Id and type reference fill the first four bytes, then comes the presence byte: 0x01 hit
    // points, 0x02 flags, 0x04 linked object, 0x08 pile, 0x10 position. Hit points take a zero
    // byte and then the value low byte first, so 14 is 0x00, 14, 0x00. One nonzero coordinate is
    // enough to store both, as with (0, 3).
    const Case cases[] = {
        // At (0, 0) the monster carries no position.
        {14, 0x04, 0, 0, 0, 0, {9, 0x00, 0x01, 0x00, 0x03, 0x00, 14, 0x00, 0x04}},
        {0, 0, 0, 0, 0, 0, {9, 0x00, 0x01, 0x00, 0x00}},
        {0, 0, 2, 6, 0, 3, {9, 0x00, 0x01, 0x00, 0x1C, 2, 6, 0, 3}},
    };
    for (const Case& c : cases)
    {
        CMonsterInstance monster;
        monster.m_pType = m_pTroll;
        monster.m_nId = 9;
        monster.m_nHp = c.hp;
        monster.m_nFlags = c.flags;
        monster.m_nLinkedObject = c.linked;
        monster.m_nItemPile = c.pile;
        monster.m_nX = c.x;
        monster.m_nY = c.y;
        CSerializer ser(&m_game);
        ser.CreateForWrite(16);
        monster.SaveState(&ser, &m_refs);
        EXPECT_EQ(Written(ser), c.want);

        // The map has read id and type reference and made a fresh instance.
        CMonsterInstance read;
        read.m_pType = m_refs.MonsterTypeAt(1);
        ser.AttachForRead(c.want.data(), static_cast<uint32_t>(c.want.size()));
        ASSERT_TRUE(ser.Seek(4));
        ASSERT_TRUE(read.LoadState(&ser, &m_refs));
        EXPECT_EQ(ser.GetOffset(), c.want.size());
        EXPECT_EQ(read.m_pType, m_pTroll);
        EXPECT_EQ(read.m_nHp, c.hp);
        EXPECT_EQ(read.m_nFlags, c.flags);
        EXPECT_EQ(read.m_nLinkedObject, c.linked);
        EXPECT_EQ(read.m_nItemPile, c.pile);
        EXPECT_EQ(read.m_nX, c.x);
        EXPECT_EQ(read.m_nY, c.y);
    }
}

TEST_F(PlacedThings, MonsterDeltaKeepsFacingOnlyForCityNpcsAndCapsHitPoints)
{
    struct Case
    {
        CMonsterType* pType;
        uint8_t wantFlags;
        int16_t wantHp;
    };
    // LoadState needs the type beforehand, since it decides both limits. 0x012C = 300 is cut to
    // the type's 20 or 10. The troll keeps only the low three flag bits, 0xFD & 0x07 = 0x05, while
    // the city NPC keeps all of them.
    for (const Case& c : {Case{m_pTroll, 0x05, 20}, Case{m_pNpc, 0xFD, 10}})
    {
        // Presence: hit points 300 and flags 0xFD.
        const Bytes bytes = {0x03, 0x00, 0x2C, 0x01, 0xFD};
        CMonsterInstance read;
        read.m_pType = c.pType;
        CSerializer ser(&m_game);
        ser.AttachForRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        ASSERT_TRUE(read.LoadState(&ser, &m_refs));
        EXPECT_EQ(read.m_nFlags, c.wantFlags);
        EXPECT_EQ(read.m_nHp, c.wantHp);
    }
}

TEST_F(PlacedThings, HitPointsStayWithinTheTypeMaximum)
{
    CMonsterInstance monster;
    monster.m_pType = m_pTroll;
    struct Case
    {
        int value;
        int16_t want;
    };
    // 0x8000 and 0xFFFF are positive as int but negative as 16-bit values, so they must end at 0
    // and not be capped to 20.
    for (const Case& c : {Case{5, 5}, Case{25, 20}, Case{0x8000, 0}, Case{0xFFFF, 0}, Case{-3, 0}})
    {
        monster.SetHp(c.value);
        EXPECT_EQ(monster.m_nHp, c.want) << c.value;
    }
    monster.SetHp(15);
    monster.ChangeHp(10);
    EXPECT_EQ(monster.m_nHp, 20);
    // 20 - 2147483647 still fits an int. Cutting the sum to 16 bits before the range check would
    // leave 21, which would be capped to 20 instead of giving 0.
    monster.ChangeHp(-2147483647);
    EXPECT_EQ(monster.m_nHp, 0);
    monster.RestoreHp();
    EXPECT_EQ(monster.GetHpPercent(), 100);
    // Set directly, because SetHp would not let 30 through below. 9 * 100 / 20 = 45, and 30 of 20
    // would be 150 percent without the cap.
    monster.m_nHp = 9;
    EXPECT_EQ(monster.GetHpPercent(), 45);
    monster.m_nHp = 30;
    EXPECT_EQ(monster.GetHpPercent(), 100) << "more than the maximum";

    // The monster still has 30 hit points, so this also covers the division by a zero maximum.
    m_pTroll->m_nStats[kStatHitPoints] = 0;
    EXPECT_EQ(monster.GetHpPercent(), 0) << "a type without hit points";
}

TEST_F(PlacedThings, HostilityFollowsFlagsTypeAndAttitude)
{
    struct Case
    {
        CMonsterType* pType;
        uint8_t typeFlags, flags;
        bool hostile;
    };
    // Monster flag 0x04 makes the troll hostile even when its type has 0x08. Flag 0x02 leaves it
    // to the type, which is hostile with 0x04 and not with 0x08. With neither flag the troll is
    // not hostile, and the city NPC is not even with both.
    const Case cases[] = {
        {m_pTroll, 0x04, 0x02, true},  {m_pTroll, 0x08, 0x02, false}, {m_pTroll, 0x08, 0x04, true},
        {m_pTroll, 0x04, 0x00, false}, {m_pNpc, 0x04, 0x06, false},
    };
    for (const Case& c : cases)
    {
        c.pType->m_nFlags = c.typeFlags;
        CMonsterInstance monster;
        monster.m_pType = c.pType;
        monster.m_nFlags = c.flags;
        EXPECT_EQ(monster.IsHostile(), c.hostile) << int(c.typeFlags) << " " << int(c.flags);
    }
    CMonsterInstance monster;
    monster.m_pType = m_pTroll;
    // 0x1B becomes 0x1D as 0x02 is replaced by 0x04, and then 0x19 as 0x04 goes too. Bits 0x01 and
    // 0x18 must survive both calls.
    monster.m_nFlags = 0x1B;
    monster.MakeAggressive();
    EXPECT_EQ(monster.m_nFlags, 0x1D);
    monster.MakePeaceful();
    EXPECT_EQ(monster.m_nFlags, 0x19);
}

TEST_F(PlacedThings, MonsterResetReturnsHomeWithFullHitPoints)
{
    CMonsterInstance monster;
    monster.m_pType = m_pTroll;
    monster.m_nHomeX = 3;
    monster.m_nHomeY = 4;
    monster.m_nX = 8;
    monster.m_nInitialFlags = 0x02;
    monster.m_nFlags = 0x04;
    monster.m_nHp = 1;
    // Only the copy is reset, so the original's x of 8 at the end proves that the two share no
    // state.
    std::unique_ptr<CMonsterInstance> pCopy(monster.Clone());
    pCopy->ResetToDefaults();
    EXPECT_EQ(pCopy->m_nX, 3);
    EXPECT_EQ(pCopy->m_nY, 4);
    EXPECT_EQ(pCopy->m_nFlags, 0x02);
    EXPECT_EQ(pCopy->m_nHp, 20);
    EXPECT_EQ(monster.m_nX, 8);
}

TEST_F(PlacedThings, ActiveEffectListRoundTrip)
{
    CActiveEffectList list;
    list.m_nMonsterId = 3;
    CActiveEffect* pEffect = new CActiveEffect;
    pEffect->m_nSource = kActiveEffectTimed;
    pEffect->m_nEffectType = 28;
    pEffect->SetKey("poison");
    pEffect->m_nValue = -5;
    pEffect->m_nDuration = 7;
    pEffect->m_nKeyByte = 1;
    list.Add(pEffect);
    CSerializer ser(&m_game);
    ser.CreateForWrite(16);
    ASSERT_TRUE(list.Write(&ser));
    // The effect count is 0x01, 0x00. The effect follows as source, type 28, key with its closing
    // zero, value, duration and key byte. The value has a leading zero byte and is signed, low
    // byte first: 0xFB, 0xFF is -5.
    const Bytes want = {3, 0x00, 0x01, 0x00, 2, 28, 'p', 'o', 'i', 's', 'o', 'n', 0, 0x00, 0xFB, 0xFF, 7, 1};
    EXPECT_EQ(Written(ser), want);

    CActiveEffectList read;
    ser.AttachForRead(want.data(), static_cast<uint32_t>(want.size()));
    ASSERT_TRUE(read.Read(&ser));
    EXPECT_EQ(read.m_nMonsterId, 3);
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_STREQ(read.GetAt(0)->GetKey(), "poison");
    EXPECT_EQ(read.GetAt(0)->m_nValue, -5);
    EXPECT_EQ(read.GetAt(0)->m_nDuration, 7);
    EXPECT_EQ(read.GetAt(0)->m_nEffectType, 28);
    EXPECT_EQ(read.GetAt(0)->m_nKeyByte, 1);
    EXPECT_EQ(read.GetAt(1), nullptr);

    for (size_t n = 0; n < want.size(); ++n)
    {
        CActiveEffectList cut;
        ser.AttachForRead(want.data(), static_cast<uint32_t>(n));
        EXPECT_FALSE(cut.Read(&ser)) << n;
    }
    // A count far beyond the record ends at the record's end.
    const Bytes huge = {3, 0x00, 0xFF, 0xFF, 2, 28, 0, 0x00, 0x01, 0x00, 7, 1};
    // The count claims 65535 effects but the bytes hold one, with an empty key. Read reports
    // failure, yet the effect read in full stays in the list.
    CActiveEffectList cut;
    ser.AttachForRead(huge.data(), static_cast<uint32_t>(huge.size()));
    EXPECT_FALSE(cut.Read(&ser));
    EXPECT_EQ(cut.GetCount(), 1);
}

TEST_F(PlacedThings, MonsterTypesAreFoundByExactId)
{
    CMonsterTypeTable& table = m_game.m_MonsterTypeTable;
    EXPECT_EQ(table.FindMonsterType("abcd_troll"), m_pTroll);
    EXPECT_EQ(table.FindMonsterType("abcd_Troll"), nullptr);
    EXPECT_EQ(table.FindMonsterType("abcd_trol"), nullptr);
    EXPECT_EQ(table.FindMonsterType(nullptr), nullptr);

    CBaseMonsterType* pGiant = new CBaseMonsterType;
    pGiant->GetId().SetName("bres_giant");
    pGiant->SetSlotCount(kMonsterFrameSlots);
    pGiant->SetPictureSlot(6, "bres_giantface");
    CBaseMonsterType* pTownsman = new CBaseMonsterType;
    pTownsman->GetId().SetName("bres_townsman");
    pTownsman->m_nKind = kMonsterKindCityNpc;
    pTownsman->SetSlotCount(kCityNpcFrameSlots);
    // The face is in slot 9 for a city NPC and in slot 6 for other kinds. Slot 6 is filled here as
    // well, so that taking the wrong one returns bres_forward and fails.
    pTownsman->SetPictureSlot(6, "bres_forward");
    pTownsman->SetPictureSlot(9, "bres_townface");
    table.AddBaseMonsterType(pGiant);
    table.AddBaseMonsterType(pTownsman);
    EXPECT_EQ(table.FindBaseMonsterType("bres_townsman"), pTownsman);
    EXPECT_EQ(table.FindBaseMonsterType("bres_town"), nullptr);
    EXPECT_STREQ(pGiant->GetFacePicture(), "bres_giantface");
    EXPECT_STREQ(pTownsman->GetFacePicture(), "bres_townface");

    // A base type without slots has no face, and says so.
    CBaseMonsterType empty;
    EXPECT_EQ(empty.GetFacePicture(), nullptr);
    testing_support::ExpectDebugHalts(1);

    // Two types were in the table, so one is left and index 1 is now past the end. That lookup
    // gives null and raises a halt of its own, counted apart from the one above.
    table.RemoveMonsterType(m_pNpc);
    EXPECT_EQ(table.GetMonsterTypeCount(), 1);
    EXPECT_EQ(table.GetMonsterTypeAt(1), nullptr);
    testing_support::ExpectDebugHalts(1, testing::Message() << "an index past the end");
}
