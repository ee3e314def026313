#pragma once

// Tests that still end with engine debug halts nobody has yet told apart as provoked on purpose
// (then declared with ExpectDebugHalts) or as engine faults (then mended). The test main reports their
// halts without failing them; a test leaves this list when it is sorted out, and no test joins it.
namespace testing_support
{

inline constexpr const char* kTestsWithUnsortedHalts[] = {
    "AbilityTable.DamagedRecordFailsCleanly", // serializer: tag mismatch
    "AlchemyRecipeTable.DamagedRecordFailsCleanly", // serializer: tag mismatch
    "AttributeTable.DamagedOrMissingRecordsFail", // serializer: tag mismatch
    "CityKinds.CityWindowGlowsIndoorsAtAnyHourAndOutdoorsAtNight", // CPictureCatalog::GetSizeAt: no picture at the index
    "CityKinds.NpcStandsAtItsPositionOnTheFace", // CPictureCatalog::GetSizeAt: no picture at the index
    "CityKinds.OffCityWindowKeepsItsDayPicturesAtNight", // CPictureCatalog::GetSizeAt: no picture at the index
    "CityKinds.SignIsAFaceOrALine", // CPictureCatalog::GetSizeAt: no picture at the index
    "ColorEdit.AColourArrayShorterThanItsLineIsReportedAndTheRestDrawnPlain", // ColorEditWnd::DrawLine: colours do not match the line
    "ContainerKinds.ContainerAndShelfFacesCarryTheirWallCodes", // CPictureCatalog::GetSizeAt: no picture at the index
    "DeathScreenTest.WithoutItsLayoutNoWidgetIsAddedAndOnlyTheContinueCommandLeaves", // CGame::GetFormSize: no layout of the form for the device kind
    "EffectTest.CutOrForeignRecordFails", // serializer: tag mismatch
    "EnchantFormTest.WholeEnchantingThroughTheNpcServicesScreen", // CGame::GetFormSize: no layout of the form for the device kind
    "ExportImport.KeepWithItsRecordsMovesIntoANewWorldThatSavesAndLoads", // CItemEntry::Serialize: no item type at the index
    "FontDrawTest.GlyphsAreClippedAtTheSurfaceEdges", // renderer: glyph past the edge of the frame
    "InteriorPictureTable.DamagedRecordFailsCleanly", // serializer: tag mismatch
    "Inventory.DamagedStateRecordIsRefusedAndOutOfRangeValuesAreHeld", // serializer: tag mismatch
    "ItemActionReading.SkillBookRefusalsAndMissingSkills", // CEffect::GetText: no text for this kind and usage
    "ItemActionReading.SkillBookTeachesOnceTheAttributeAllows", // CEffect::GetText: no text for this kind and usage
    "ItemActionReading.SpellbooksTeachTheirSpell", // CEffect::GetText: no text for this kind and usage
    "ItemPiles.CutOrForeignPileRecordsFail", // serializer: tag mismatch
    "ItemPiles.PileRecordStoresTheEntriesWithoutTheFilledFlag", // CItemPile::GetEntry: bad index
    "ItemTypeTable.CutRecordsFailWithoutTakingTheFollowingRecords", // CGameArray::LoadPictureAdditions: unknown id
    "LayoutTable.ACutRecordNeverHandsOutAnItemPastItsEnd", // CGame::GetFormSize: no layout of the form for the device kind
    "MainMenuTest.EachEntryLeadsToItsScreen", // CGame::GetFormSize: no layout of the form for the device kind
    "MapCellTest.OutOfRangeIndexesReadAsNone", // map record: type index out of range
    "MapObjectTypes.MissingOrCutRecordsFail", // serializer: tag mismatch
    "MapRecordsTest.MonstersRecordDropsMonstersWithoutAType", // CMonsterInstance::Serialize: no monster type at the index
    "MiscSettingsFormTest.AutosavingOffStopsTheAutosaveOnTheWayToAConversation", // CConversationScreen::Open: no NPC type
    "MonsterTalkTest.AMonsterOfAnNpcTypeTalksAsThatNpc", // speaker's base monster type missing
    "MonsterTalkTest.APlainMonsterTalksWithItsSharedGreeting", // speaker's base monster type missing
    "MonsterTypeDlgTest.EffectRowsAreOrderedByTypeAndChangesReachTheWorkingCopy", // CEffect::GetText: no text for this kind and usage
    "MonsterTypeTable.DamagedOrMissingRecordsFailCleanly", // serializer: tag mismatch
    "NpcServicesScreenTest.SleepPromptNoLeavesAllAndYesPaysAndPassesEightHours", // CGame::GetFormSize: no layout of the form for the device kind
    "NpcTypeTable.DamagedOrMissingRecordsFailCleanly", // serializer: tag mismatch
    "PictureCatalog.AverageColourLeansTowardTheOverviewBrown", // CPictureCatalog::GetAverageColor of an image without pixels
    "PictureCatalog.DamagedRecordsFailTheLoadWithoutReadingPastThem", // serializer: tag mismatch
    "PlacedThings.MonsterRecordWithoutCurrentWorldHasNoType", // CMonsterInstance::Serialize: no monster type at the index
    "PlacedThings.MonsterTypesAreFoundByExactId", // CMonsterTypeTable::GetMonsterTypeAt: bad index
    "PlayerCommand.RefusedCommandsSayWhyAndPassNoTime", // CGame::FindLayoutItem: no layout record
    "PlayerCommand.RestingRestoresHalfOfWhatIsMissingOnlyWhereItRained", // CGame::FindLayoutItem: no layout record
    "PlayerCommand.UsingAChestInFrontShowsItsItems", // CPictureCatalog::GetSizeAt: no picture at the index
    "PlayerRecord.ShortOrDamagedRecordsFail", // serializer: tag mismatch
    "RaceTable.CountZeroLeavesTheRacesAndDamageFails", // serializer: tag mismatch
    "RaceTable.Version51RecordHasNoIntroTexts", // serializer: tag mismatch
    "RecordTable.DamagedOrMissingRecordsFailAndKeepWhatWasRead", // serializer: tag mismatch
    "RendererFrame.TargetsOfTheThreeOrientationsAndBadViews", // renderer: unknown frame orientation
    "RestAtTheInn.RentingARoomShowsTheNightWithTheInnkeeperAndOkEndsItWithTheInteriorsMusic", // CGame::GetFormSize: no layout of the form for the device kind
    "SaveManager.ForeignOrDamagedSlotsAreRefused", // serializer: tag mismatch
    "ScreenState.DamagedRecordFailsAndChangesNothing", // serializer: tag mismatch
    "ScriptHostTest.ObjectMarkedAsPlayerThatIsNotThePlayerIsNotCalled", // script target of no kind
    "ScriptInterpreter.ScriptsThatRunThemselvesStop", // CScriptEngine::RunCode: scripts nested too deep
    "SoundTable.DamagedTableRecordsFail", // serializer: tag mismatch
    "SoundTable.WavUploadRefusesARecordOver65535Bytes", // CPdbWriter::AddRecord: the record could not be made
    "SpellAnimTable.DamagedOrMissingRecordsFailCleanly", // CGameArray::LoadPictureAdditions: unknown id
    "SwitchKinds.LeverShowsItsStateOnTheFaceWithItsWallCode", // CPictureCatalog::GetSizeAt: no picture at the index
    "SwitchKinds.SecretSwitchShowsItsSidePictureInBothStatesAndNoCode", // CPictureCatalog::GetSizeAt: no picture at the index
    "TestPlayer.GameModeHidesTheLowerOkAndNamesItsUse", // CConversationScreen::Open: no NPC type
    "TestPlayer.GameModePausesTestPlayAndEndsOnTheMainGameScreen", // CConversationScreen::Open: no NPC type
    "Trap.TheAnswersOfThePromptReachTheirActions", // CGame::FindLayoutItem: no layout record
    "Travel.MarkRecallPortalAndEnchantingRefuseWhereTheyMayNot", // CGame::GetFormSize: no layout of the form for the device kind
    "UndoPaste.CopiedNorthWallPastedWithEastActiveBecomesTheEastWall", // CPictureCatalog::GetSizeAt: no picture at the index
    "UndoPaste.UndoOfAWallPaletteChangeRestoresThatSideOnlyAndLeavesItActive", // CPictureCatalog::GetSizeAt: no picture at the index
    "WallKinds.LitDecorationsAreDarkAndSilentByDayOutdoors", // CPictureCatalog::GetSizeAt: no picture at the index
    "WallKinds.WallDecorationBuildsItsFaceWithCodeAtTheBaseLevelOnly", // CPictureCatalog::GetSizeAt: no picture at the index
    "WallKinds.WallDecorationFacesRunOutOfStep", // CPictureCatalog::GetSizeAt: no picture at the index
    "World.WorldWithARecordFlippedFailsToLoad", // serializer: tag mismatch
    "WorldExport.DamagedExportFailsWithoutReadingPastItsRecords", // serializer: tag mismatch
    "WorldListBaseDatabases.SilenceTheGameAndStepTheProgressOncePerDatabase", // CGame::FindLayoutItem: no layout record
};

} // namespace testing_support
