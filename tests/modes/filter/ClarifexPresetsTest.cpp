// The Clarifex presets and options: the eleven built-ins, the clamps on
// untrusted values, the option table, and the preset list's state table over a
// settings store in a temporary INI file.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QApplication>
#include <QDialog>

#include "modes/PresetOptionDefs.h"
#include "modes/clarifex/ClarifexForms_p.h"
#include "tests/modes/filter/ClarifexFilterTestSupport.h"

namespace ModesTest {
namespace ClarifexPresetsTestFile {

namespace {

using ns_XmlTools::optionCode;

// Follows filter presets and options between the settings store, the preset list, the panel and
// the float options the filter computes with. The store has to be filled before makeFilter, which
// restores the parameters from it. Presets hold whole slider positions, which are turned into
// floats within limits. In the list, rows 0 to 11 are built in, row 12 is a separator with an
// empty name and user presets start at row 13; the stored selection uses the same numbering. The
// panel tests call the filter's handlers directly and then compare widgets, list and store.
class ClarifexPresetsTest : public ClarifexWorkSpaceTest {
protected:
    void writePresets(const std::function<void(QSettings&)>& fill)
    {
        // Both groups must be closed again below: stored() and the tests use full paths from the
        // root, which an open group would prefix.
        store->beginGroup("ClarifexFastLaplace");
        store->beginGroup("Presets");
        fill(*store);
        store->endGroup();
        store->endGroup();
        store->sync();
    }
    // Gives the text form of a preset that sets one field only, the position under sFSt.
    static QString userPreset(const char* name, int st)
    {
        BasePreset p(name, BasePreset::currentVer, 0);
        p.set(optionCode("sFSt"), st);
        QString text;
        p.saveTo(text);
        return text;
    }
    QVariant stored(const char* key)
    {
        return store->value(QStringLiteral("ClarifexFastLaplace/Presets/%1").arg(key));
    }
};

TEST(ClarifexOptionTable, SeventeenRowsWithTheTwoUnitRowsInTheClarifexSet)
{
    ASSERT_EQ(ns_XmlTools::optionDefCount, 17u);
    // The four characters are packed with the first in the highest byte: s is 0x73, F 0x46, S 0x53
    // and t 0x74.
    EXPECT_EQ(optionCode("sFSt"), 0x73465374u);
    EXPECT_EQ(ns_XmlTools::optionDefs[0].code, optionCode("sFDs"));
    EXPECT_EQ(ns_XmlTools::optionDefs[14].code, optionCode("sFeL"));
    for (const char* code : {"sFl2", "sFh2"}) {
        const ns_XmlTools::s_optionDef* d = ns_XmlTools::findOptionDef(ns_XmlTools::osClarifex, ns_XmlTools::optionCodeOf(code));
        ASSERT_NE(d, nullptr) << code;
        EXPECT_EQ(d->type, ns_XmlTools::otInt);
    }
    // Lookup goes by set as well as by code, so a code of the Clarifex set is not found in another
    // one.
    EXPECT_EQ(ns_XmlTools::findOptionDef(ns_XmlTools::osPrepress, optionCode("sFl2")), nullptr);
    EXPECT_EQ(ns_XmlTools::findOptionDef(ns_XmlTools::osSmartCorrection, optionCode("sHOp"))->type,
              ns_XmlTools::otText);
    // The set numbers are written out, so renumbering the sets fails here.
    EXPECT_STREQ(ns_XmlTools::optionSetElement(1), "clarifex_fl_option");
    EXPECT_STREQ(ns_XmlTools::optionSetElement(2), "fastclx_option");
    EXPECT_STREQ(ns_XmlTools::optionSetElement(3), "shadow_option");
}

TEST_F(ClarifexPresetsTest, TheTwelveBuiltInsGiveTheirOptionsInFloat)
{
    SmartPtr<FakeClarifex> f = makeFilter();
    // Twelve built-ins and the separator row.
    ASSERT_EQ(f->defaultPresetCount, 13);
    struct Row {
        const char* name;
        float s, sigma, pr1, pr2, down, coarse, fine;
    } rows[] = {
        {"OMBRI Default", 1.0f, 0.1f, 0.01f, 0.01f, 0.0f, 1.0f, 1.0f},
        {"OMBRI Dark Shadows", 1.3f, 0.2f, 0.05f, 0.3f, 0.0f, 1.5f, 3.0f},
        {"OMBRI High Detail", 1.0f, 0.1f, 0.05f, 0.01f, 0.0f, 1.0f, 5.0f},
        {"OMBRI Portrait", 1.12f, 0.3f, 0.05f, 0.01f, 0.0f, 1.5f, 3.0f},
        {"OMBRI Darken", 1.0f, 0.1f, 0.01f, 0.05f, 0.0f, 1.5f, 3.0f},
        {"OMBRI Lighten", 1.1f, 0.5f, 0.1f, 0.01f, 0.15f, 1.0f, 4.0f},
        {"OMBRI Soft Light", 1.1f, 0.2f, 0.01f, 0.02f, 0.0375f, 5.0f, 1.5f},
        {"OMBRI Color Light", 1.5f, 1.0f, 0.05f, 0.01f, 0.0f, 2.5f, 5.0f},
        {"OMBRI Detail in Color", 1.5f, 0.3f, 0.1f, 0.05f, 0.0375f, 1.5f, 5.0f},
        {"OMBRI Hard Light", 0.5f, 0.1f, 0.4f, 0.2f, 0.0f, 1.0f, 4.5f},
        {"OMBRI Dehaze", 1.5f, 0.1f, 0.05f, 0.5f, 0.0375f, 1.5f, 5.0f},
        {"OMBRI Fantasy", 1.1f, 0.1f, 0.01f, 0.02f, 0.015f, 5.0f, 5.0f},
    };
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(f->presets[i].name, rows[i].name);
        // Identifiers count from 1 while rows count from 0.
        EXPECT_EQ(f->presets[i].identifier, i + 1);
        s_clarifexFastLaplaceOpt o;
        ASSERT_TRUE(f->FilterParamsFromPreset(i, o));
        EXPECT_FLOAT_EQ(o.s, rows[i].s);
        EXPECT_FLOAT_EQ(o.sigma_blur, rows[i].sigma);
        EXPECT_FLOAT_EQ(o.pr1, rows[i].pr1);
        EXPECT_FLOAT_EQ(o.pr2, rows[i].pr2);
        EXPECT_FLOAT_EQ(o.pr_down, rows[i].down);
        EXPECT_FLOAT_EQ(o.detail_coarse, rows[i].coarse);
        EXPECT_FLOAT_EQ(o.detail_fine, rows[i].fine);
        EXPECT_EQ(o.num_discr, 13);
    }
    EXPECT_TRUE(f->presets[12].name.isEmpty());
    s_clarifexFastLaplaceOpt untouched;
    // A marker value: a row outside the list must return false and leave the caller's options
    // alone. With 13 rows, 13 is the first one past the end.
    untouched.s = 7;
    EXPECT_FALSE(f->FilterParamsFromPreset(13, untouched));
    EXPECT_FALSE(f->FilterParamsFromPreset(-1, untouched));
    EXPECT_EQ(untouched.s, 7.0f);
}

TEST_F(ClarifexPresetsTest, UntrustedPresetFieldsAndSettingsAreClamped)
{
    // A preset with the blur slider at 0 once gave sigma_blur 0 (a NaN table);
    // saturation 900 and a text where a number belongs.
    struct Case {
        const char* code;
        QString value;
        // A pointer to member lets one loop check a different option in each row.
        float s_clarifexFastLaplaceOpt::*field;
        float expected;
    } cases[] = {
        {"sFBl", "0", &s_clarifexFastLaplaceOpt::sigma_blur, 0.1f},
        {"sFSt", "900", &s_clarifexFastLaplaceOpt::s, 1.5f},
        {"sFSt", "-900", &s_clarifexFastLaplaceOpt::s, 0.5f},
        {"sFll", "abc", &s_clarifexFastLaplaceOpt::pr1, 0.01f},
        {"sFll", "99999999999", &s_clarifexFastLaplaceOpt::pr1, 0.5f},
        {"sFpd", "21", &s_clarifexFastLaplaceOpt::pr_down, 0.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "=" + c.value.toStdString());
        BasePreset p("x", BasePreset::currentVer, 1);
        p.set(ns_XmlTools::optionCodeOf(c.code), c.value);
        // Two steps, preset to slider positions and positions to floats. Saturation position 12
        // gives 1.12, and the result stays within 0.5 to 1.5, so 900 ends at 1.5 and -900 at 0.5.
        // Text that is no number gives the default, pr1 0.01, while a number too large gives the
        // upper limit, 0.5.
        const s_clarifexFastLaplaceOpt o = clarifexOptions(clarifexPositions(p));
        EXPECT_FLOAT_EQ(o.*c.field, c.expected);
        EXPECT_TRUE(std::isfinite(o.sigma_blur) && o.sigma_blur > 0);
    }

    // These keys hold the option values themselves, not slider positions, so they come in by
    // another way than presets. Unusable values, abc and nan, fall back to the defaults 0.01 and
    // 1.0; numbers out of range go to the nearest limit, 900 to 1.5 and 0 to 0.1.
    store->setValue("ClarifexFastLaplace/Filter/pr1", "abc");
    store->setValue("ClarifexFastLaplace/Filter/s", 900.0);
    store->setValue("ClarifexFastLaplace/Filter/sigma_blur", 0.0);
    store->setValue("ClarifexFastLaplace/Filter/detail_fine", "nan");
    SmartPtr<FakeClarifex> f = makeFilter();
    EXPECT_FLOAT_EQ(f->options().pr1, 0.01f);
    EXPECT_FLOAT_EQ(f->options().s, 1.5f);
    EXPECT_FLOAT_EQ(f->options().sigma_blur, 0.1f);
    EXPECT_FLOAT_EQ(f->options().detail_fine, 1.0f);

    // setParamValue(1, ...) goes through the same clamp.
    ASSERT_TRUE(f->setParamValue(epEnhanceValues, QVariantList{3.0, 0.0, -1.0, 0.2, 0.05, 9.0, qQNaN()}));
    f->OnCalcResult();  // reads the panel into the options; no document, no run
    // The list passed in starts with s, sigma_blur, pr1 and pr2 and ends with detail_coarse and
    // detail_fine. So 3.0 becomes 1.5, 0.0 becomes 0.1, -1.0 becomes 0, 0.2 stays, 9.0 becomes 5
    // and the NaN becomes the default 1.
    EXPECT_NEAR(f->options().s, 1.5f, 1e-6);
    EXPECT_NEAR(f->options().sigma_blur, 0.1f, 1e-6);
    EXPECT_NEAR(f->options().pr1, 0.0f, 1e-6);
    EXPECT_NEAR(f->options().pr2, 0.2f, 1e-6);
    EXPECT_NEAR(f->options().detail_coarse, 5.0f, 1e-6);
    EXPECT_NEAR(f->options().detail_fine, 1.0f, 1e-6);
    // A single number or an empty variant in place of the list is refused.
    EXPECT_FALSE(f->setParamValue(epEnhanceValues, QVariant(3)));
    EXPECT_FALSE(f->setParamValue(epEnhanceValues, QVariant()));
}

TEST_F(ClarifexPresetsTest, AnUnreadableUserPresetIsSkippedAndTheLaterOnesLoad)
{
    writePresets([](QSettings& s) {
        s.setValue("UserPresetCount", 3);
        s.setValue("UserPreset1", userPreset("first", 5));
        s.setValue("UserPreset2", "garbage without fields");
        s.setValue("UserPreset3", userPreset("third", 7));
        s.setValue("UserCurrentPreset", 15);  // the third
    });
    SmartPtr<FakeClarifex> f = makeFilter();
    ASSERT_EQ(f->presets.size(), 15);
    EXPECT_EQ(f->presets[13].name, "first");
    EXPECT_EQ(f->presets[14].name, "third");
    // The stored row 15 counted the unreadable entry at row 14; with that one skipped, the
    // selection moves down with its preset.
    EXPECT_EQ(f->currentPreset, 14);
    EXPECT_EQ(f->presets[14].identifier, 14);  // 1 to 12 built in, the skipped one takes none
    // Saving numbers the entries afresh without a gap: the third preset now sits under
    // UserPreset2, and the count and selection follow.
    f->savePresets();
    store->sync();
    EXPECT_EQ(stored("UserPresetCount").toInt(), 2);
    EXPECT_TRUE(stored("UserPreset2").toString().startsWith("name{=}third"));
    EXPECT_EQ(stored("UserCurrentPreset").toInt(), 14);
}

TEST_F(ClarifexPresetsTest, StoredSelectionsAndCountsOutsideTheListAreMended)
{
    struct Case {
        // The count as stored, which need not match the entries present: with 1, UserPreset2 is
        // written too but lies beyond the count.
        int count;
        int current;
        int lastDefault;
        // Writes text without fields as the second entry, so row 14 does not load.
        bool secondBad;
        int expectCurrent;
        int expectLastDefault;
    } cases[] = {
        {1, 12, 0, false, 13, 0},     // the separator moves to the first user preset
        {0, 12, 0, false, 0, 0},      // ... or to 0 without one
        {1, 99, 3, false, 0, 3},      // past the end
        {2, 14, 12, true, 0, 0},      // on the skipped entry; Lastdef on the separator
        {2, 13, 500, true, 13, 0},    // before the skipped entry it stays
        {70000, 0, -4, false, 0, 0},  // a huge count is capped, missing entries skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " current " << c.current);
        // Keys left from the row before would otherwise be read by the next filter.
        store->clear();
        writePresets([&](QSettings& s) {
            s.setValue("UserPresetCount", c.count);
            if (c.count >= 1 && c.count < 10) {
                s.setValue("UserPreset1", userPreset("one", 1));
                s.setValue("UserPreset2", c.secondBad ? QString("x") : userPreset("two", 2));
            }
            s.setValue("UserCurrentPreset", c.current);
            s.setValue("UserLastdefPreset", c.lastDefault);
        });
        SmartPtr<FakeClarifex> f = makeFilter();
        EXPECT_EQ(f->currentPreset, c.expectCurrent);
        EXPECT_EQ(f->lastDefaultPreset, c.expectLastDefault);
    }
}

TEST_F(ClarifexPresetsTest, ResetAfterAnEditedBuiltInWithAStoredOutOfRangeRowGivesRowZero)
{
    // Row 12 is the separator and 500 is past the end; neither can be a row to reset to.
    for (int lastDefault : {12, 500}) {
        SCOPED_TRACE(lastDefault);
        store->clear();
        writePresets([&](QSettings& s) {
            // A selection of -1 stands for an edited built-in that was not saved; its name is kept
            // in UserChangedName.
            s.setValue("UserCurrentPreset", -1);
            s.setValue("UserLastdefPreset", lastDefault);
            s.setValue("UserChangedPreset", true);
            s.setValue("UserChangedName", "edited");
        });
        SmartPtr<FakeClarifex> f = makeFilter();
        QWidget* panel = f->MakePropertyUI();
        ASSERT_NE(panel, nullptr);
        QComboBox* box = f->getComboBox();
        EXPECT_TRUE(box->isEditable());
        EXPECT_EQ(box->lineEdit()->text(), "edited");
        // Reset goes back to the last default row, which loading had already mended to 0.
        f->my_resetParam_clicked();
        EXPECT_EQ(box->currentIndex(), 0);
        EXPECT_EQ(f->currentPreset, 0);
        EXPECT_FALSE(box->isEditable());
        // The caller owns the panel, and it goes before the filter does at the end of the round.
        delete panel;
    }
}

TEST_F(ClarifexPresetsTest, EditSaveOverwriteDeleteAsOneStateTable)
{
    SmartPtr<FakeClarifex> f = makeFilter();
    // Declared after the filter, so the panel is destroyed first.
    std::unique_ptr<QWidget> panel(f->MakePropertyUI());
    QComboBox* box = f->getComboBox();
    Ui_Clarifex& ui = *f->ui;
    Ui_ClarifexFLParams& params = *f->paramsForm();
    // Answers the next modal dialog with the button of that text.
    auto answer = [](const QString& button) {
        // The timer has to be started before the click: the modal dialog blocks the handler, and
        // the timer fires inside the dialog's own event loop.
        QTimer::singleShot(50, [button] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                // The ampersand that marks a button's shortcut key is dropped before the texts are
                // compared.
                for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                    if (b->text().remove('&') == button) {
                        b->click();
                        return;
                    }
                // Without a matching button the dialog is closed anyway, or the test would wait in
                // it for ever.
                static_cast<QDialog*>(w)->reject();
            }
        });
    };
    struct State {
        // An editable box marks unsaved changes. Save and reset are enabled just in that state,
        // delete just for an unchanged user preset.
        bool editable, save, del, reset;
        int current;
    };
    auto expectState = [&](const State& s, const char* where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(box->isEditable(), s.editable);
        EXPECT_EQ(ui.savePreset->isEnabled(), s.save);
        EXPECT_EQ(ui.deletePreset->isEnabled(), s.del);
        EXPECT_EQ(ui.resetParam->isEnabled(), s.reset);
        EXPECT_EQ(f->currentPreset, s.current);
    };
    expectState({false, false, false, false, 0}, "fresh");
    box->setCurrentIndex(3);
    // Setting the index from code does not emit the box's activated signal, so the handler is
    // called by hand.
    f->my_comboPresets_changed(3);  // OMBRI Portrait, as the box's activation
    EXPECT_EQ(params.optS->intValue(), 12);
    params.optPr1->setIntValue(57);
    f->OnFilterValueChanged();
    expectState({true, true, false, true, -1}, "edited built-in");
    EXPECT_EQ(box->lineEdit()->text(), "OMBRI Portrait (1)");
    // The edited row is remembered here because currentPreset has turned to -1; reset needs it.
    EXPECT_EQ(f->lastDefaultPreset, 3);

    const int idBefore = f->presetIdCounter;
    // A new name raises no question, so no answer is prepared. The preset lands in row 13, the
    // first after the separator.
    f->my_savePreset_clicked();
    ASSERT_EQ(f->presets.size(), 14);
    expectState({false, false, true, false, 13}, "saved");
    EXPECT_EQ(f->presets[13].name, "OMBRI Portrait (1)");
    // Position 57 is stored as two fields, 5 tens in sFll and 7 units in sFl2; read back together
    // they give 0.057.
    EXPECT_EQ(f->presets[13].get(optionCode("sFll"), -1), 5);
    EXPECT_EQ(f->presets[13].get(optionCode("sFl2"), -1), 7);
    EXPECT_GT(f->presets[13].identifier, idBefore + 1);  // renewed on save
    s_clarifexFastLaplaceOpt o;
    ASSERT_TRUE(f->FilterParamsFromPreset(13, o));
    EXPECT_FLOAT_EQ(o.pr1, 0.057f);
    store->sync();
    EXPECT_EQ(stored("UserPresetCount").toInt(), 1);

    // Edit the user preset, refuse the overwrite, then accept it.
    params.optS->setIntValue(-20);
    f->OnFilterValueChanged();
    // Unlike an edited built-in, an edited user preset keeps its row as the current one.
    expectState({true, true, false, true, 13}, "edited user preset");
    EXPECT_EQ(box->lineEdit()->text(), "OMBRI Portrait (1)");
    const int idSaved = f->presets[13].identifier;
    answer("No");
    f->my_savePreset_clicked();
    // Refusing must leave both sides alone: the stored preset keeps its identifier and the box
    // stays in its edited state.
    EXPECT_EQ(f->presets[13].identifier, idSaved);
    EXPECT_TRUE(box->isEditable());
    answer("Yes");
    f->my_savePreset_clicked();
    // Overwriting keeps the row but gives the preset a new identifier, so a changed preset can be
    // told from its former self.
    EXPECT_NE(f->presets[13].identifier, idSaved);
    EXPECT_EQ(f->presets[13].get(optionCode("sFSt"), 0), -20);
    expectState({false, false, true, false, 13}, "overwritten");

    // Delete the only user preset: the last built-in, never the separator.
    answer("Yes");
    f->my_deletePreset_clicked();
    EXPECT_EQ(f->presets.size(), 13);
    // Row 12, just before the deleted one, is the separator, so the selection goes one further up.
    EXPECT_EQ(f->currentPreset, 11);
    EXPECT_EQ(box->currentIndex(), 11);
    store->sync();
    EXPECT_EQ(stored("UserPresetCount").toInt(), 0);

    // A round trip through the store.
    params.optDetailFine->setIntValue(33);
    f->OnFilterValueChanged();
    f->SaveParameters(*settings, false);
    store->sync();
    // A second filter on the same store must come up in the edited state: the changed value, no
    // current row, and 11 as the row to reset to.
    SmartPtr<FakeClarifex> g = makeFilter();
    EXPECT_FLOAT_EQ(g->options().detail_fine, f->options().detail_fine);
    EXPECT_TRUE(g->presetChanged);
    EXPECT_EQ(g->lastDefaultPreset, 11);
    EXPECT_EQ(g->currentPreset, -1);
}

TEST_F(ClarifexPresetsTest, ParamValuesTable)
{
    SmartPtr<FakeClarifex> f = makeFilter();
    // A fresh filter reports seven zeros here, not option values; the first built-in, for one, has
    // s at 1.0.
    EXPECT_EQ(f->getParamValue(epEnhanceValues).toList().size(), 7);
    for (const QVariant& v : f->getParamValue(epEnhanceValues).toList())
        EXPECT_EQ(v.toFloat(), 0.0f);
    EXPECT_EQ(f->getParamValue(epLevel).toInt(), 0);
    EXPECT_FALSE(f->getParamValue(epResultCalculated).toBool());
    EXPECT_FALSE(f->getParamValue(epResultSaved).toBool());
    const QStringList names = f->getParamValue(epPresetNames).toStringList();
    // The separator is kept in the names as an empty string, so an index in this list is also a
    // preset row.
    EXPECT_EQ(names.size(), 13);
    EXPECT_TRUE(names[12].isEmpty());
    // The internal -1 is not handed out; callers get row 0.
    f->currentPreset = -1;
    EXPECT_EQ(f->getParamValue(epCurrentPreset).toInt(), 0);
    EXPECT_FALSE(f->getParamValue(99).isValid());
    EXPECT_FALSE(f->setParamValue(epResultSaved, QVariant()));
    // Any valid value sets the flag, even false, as the next check shows; only an invalid variant
    // is refused.
    EXPECT_TRUE(f->setParamValue(epResultSaved, false));
    EXPECT_TRUE(f->getParamValue(epResultSaved).toBool());
    EXPECT_FALSE(f->setParamValue(7, 1));
    // Levels run from 0 to 3.
    EXPECT_FALSE(f->setParamValue(epLevel, 9));
}

TEST_F(ClarifexPresetsTest, ModeControlTwoHidesTheButtonBox)
{
    SmartPtr<FakeClarifex> f = makeFilter();
    std::unique_ptr<QWidget> panel(f->MakePropertyUI());
    // makeFilter chose mcMainWindow, in which this box is hidden. The test asks isHidden and not
    // isVisible, because the panel itself is not shown and isVisible would be false in both modes.
    EXPECT_TRUE(f->ui->widgetInnerCtrl->isHidden());
    // The mode is changed after the panel was built and must take effect on it at once.
    f->setModeControl(mcOwnButtons);
    EXPECT_FALSE(f->ui->widgetInnerCtrl->isHidden());
    EXPECT_EQ(f->paramsForm()->optNumDiscr->isHidden(), true);
    EXPECT_EQ(f->paramsForm()->optS->sliderBox() != nullptr, true);
}

} // namespace

} // namespace ClarifexPresetsTestFile
} // namespace ModesTest
