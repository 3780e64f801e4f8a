#pragma once

#include "document/SSSheet_Object.h"
#include "foundation/SSHostContract.h"

namespace tabulon {

// The extra section: a narrow pane of general indicators, one per row of the page "$БК" (caption
// in column 0, value or formula in column 1). Its functions, amount fields and properties are per
// row; its width and state travel in its settings.
class TSSExtraSection : public TSSSheet {
public:
    static constexpr int kDefaultWidth = 320;

    explicit TSSExtraSection(TSpreadSheet* document);

    int ExtraSectionWidth() const { return FExtraSectionWidth; }
    void SetExtraSectionWidth(int width) { FExtraSectionWidth = width; }
    TExtraSectionState ExtraSectionState() const { return FExtraSectionState; }
    void SetExtraSectionState(TExtraSectionState state) { FExtraSectionState = state; }

    void LoadFromBook(engine::Book& book);
    void SaveToBook(engine::Book& book, bool isTemplate, bool isStdTemplate, QString& messages);

    void changeRowID(int oldRowID, int newRowID) override;
    // The coordinates describe rows: their COLUMN is the row of the page "$БК".
    void syncCoords(const QString& strCoords, bool isTemplate, bool isStdTemplate) override;
    TSSExtraSectionCustomProperties& getProperties() {
        return static_cast<TSSExtraSectionCustomProperties&>(*FProperties);
    }

protected:
    // Per row of the page "$БК".
    int propertyIdCount() const override { return GetRowCount(); }
    void OnSaveToSheet(const QString& name, engine::Sheet& page) override;
    void OnLoadFromSheet(const QString& name, engine::Sheet& page) override;

private:
    void loadAmountFields(const engine::Sheet& page);

    int FExtraSectionWidth = 0;
    TExtraSectionState FExtraSectionState = TExtraSectionState::essVisible;
};

}  // namespace tabulon
