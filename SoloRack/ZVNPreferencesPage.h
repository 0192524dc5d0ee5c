#pragma once
#include "CZVNConfigMessage.h"
#include "CZVNModule.h"
#include "ZVNEventVocabulary.h"
#include "ZVNWorkingCopy.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

/** A page of the preferences whose controls edit a working copy of one part
 *  of the preferences, a `Cfg`: configuring keeps the part and resets the
 *  copy from it; accept commits the copy and sends it to the engine with
 *  command 2048, addressed to the page's own name; reject drops the copy's
 *  changes. Whenever the copy is reset, the controls show it again, so a
 *  cancelled edit never stays on screen to be committed by a later OK. The
 *  page is a module named by its part's key address on "GUI Connection".
 *
 *  A page builds its controls in its constructor and shows the working copy
 *  in them in ShowWorkingCopy. [main thread] */
template <class Cfg>
class ZVNPreferencesPage : public QDialog, public CZVNModule {
public:
    /** Keeps the configuration, resets the working copy from it and shows
     *  the copy in the controls. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override
    {
        const int32_t result = CZVNModule::Configure(configuration);
        copy_.Keep(configuration);
        ShowWorkingCopy();
        return result;
    }
    /** As Configure, then shows the working copy in the controls. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override
    {
        CZVNModule::SetConfiguration(configuration);
        copy_.Keep(configuration);
        ShowWorkingCopy();
    }
    const Cfg& GetWorkingCopy() const { return copy_.Working(); }

    /** Commits the working copy and sends it. */
    void accept() override
    {
        if (copy_.Commit())
            SendConfigMessage(GetName(), CZVNConfigMessage::kMerge, copy_.Kept());
    }
    /** Drops the working copy's changes and shows the copy again. */
    void reject() override
    {
        copy_.Reset();
        ShowWorkingCopy();
    }

protected:
    /** Registers the page on "GUI Connection". */
    ZVNPreferencesPage(QWidget* parent, Qt::WindowFlags flags, std::shared_ptr<CZVNHostController> controller,
                       const std::string& keyAddress)
        : QDialog(parent, flags), CZVNModule(std::move(controller), keyAddress)
    {
        RegisterWithController(zvnevent::kGuiConnection);
    }
    /** Unregisters first: the page's hooks use the working copy. */
    ~ZVNPreferencesPage() override { UnregisterFromController(); }

    /** Fills the page's controls from the working copy. */
    virtual void ShowWorkingCopy() = 0;
    /** The copy the controls edit. */
    Cfg& Working() { return copy_.Working(); }

private:
    ZVNWorkingCopy<Cfg> copy_;
};
