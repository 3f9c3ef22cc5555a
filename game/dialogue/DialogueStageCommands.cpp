/*
 * Gives a dialogue script its commands and turns each one into work on the stage. A command runs
 * on the script thread, checks its arguments against the host's registries and posts a request,
 * whose body touches figures, panel and video on the main thread. The script goes on once the
 * request is done, though a tween it started may still be running. Answers travel the other way: a
 * button's press lands in fields of the current run, which the waiting command polls. A request or
 * pause that returns false means the dialogue was stopped, and the command then fails the script
 * call; a wrong argument is logged and the script continues.
 */
#include "game/dialogue/DialogueStageCommands.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/script/JsEngine.hpp"
#include "engine/script/ScriptInputState.hpp"
#include "engine/script/ScriptMath.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/video/VideoPlayer.hpp"
#include "game/audio/SimpleSoundPlayer.hpp"
#include "game/dialogue/ActorPanelController.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/dialogue/Utils.hpp"
#include "game/localization/Service.hpp"
#include "game/localization/Utils.hpp"
#include "game/puzzle/DebugSwitch.hpp"

namespace ferlow {

using engine::Log;
using engine::script::JsCall;
using engine::script::JsValue;

namespace {
// Gives commands a plain string even when the script left the argument out, so they need no
// separate test for a missing one.
std::string textOf(const JsValue& v) {
    return v.optionalText().value_or("");
}
// A title, a line or an answer that names a key of the catalogue shows in the player's language
// (scripts are written once for the three); any other text shows as written.
std::string inPlayersLanguage(const std::string& text) {
    // Text the catalogue does not know comes back unchanged, and so does any text while there is
    // no service.
    const Service* service = text.empty() ? nullptr : Service::Instance();
    return service ? service->FindText(text).value_or(text) : text;
}
// The error a script call fails with when a request or a pause reports that the run has been
// stopped.
const std::string kStopped = "the dialogue was stopped";
}  // namespace

struct DialogueStageCommands::Impl {
    // A reference, not ownership: the registered functions share this Impl, so the host has to
    // outlive the last call a script can make.
    DramaticDialogueSystem& h;

    // ---- Script thread: lookups in the registries (made before any script started, never
    // changed afterwards) and the on-stage marks (atomic).
    const DDActor* cast(const std::string& name) const {
        // Null for an unknown actor. The pointer leads into the registry itself, so it stays good
        // only because no entry is added or removed while scripts run.
        auto it = h._internal_actors.find(name);
        return it == h._internal_actors.end() ? nullptr : &it->second;
    }
    // Tells only that the name is registered. Whether the spot's object still exists is checked on
    // the main thread, through spotOnMain.
    bool hasSpot(const std::string& name) const { return h._internal_scene_spots.count(name) > 0; }
    // Every change to the scene goes through here. The bodies capture their strings by value, so
    // they do not depend on the locals of the command that made them.
    bool request(std::string text, DialogueRequest::Body body) {
        return h.EnqueueAndWaitFor(DialogueRequest::make(std::move(text), std::move(body)));
    }
    // Common ending of the commands without a result: the script gets null either way, and a stop
    // marks the call as failed.
    static JsValue done(JsCall& call, bool ok) {
        if (!ok) call.fail(kStopped);
        return JsValue::null();
    }
    // Dereferences the run's answer fields without a check; Say and Choose test hasPanel before
    // they ask for them.
    InteractiveTextController::AnswerFields& answers() const { return *h.currentRun().answers; }

    // ---- Main thread: what the requests do.
    DDActor& actorOnMain(const std::string& name) { return h._internal_actors.at(name); }
    // Marks the figure of the actor who speaks (none: nobody speaks); main thread.
    void markSpeaker(const std::string& speaker) {
        using Voice = ActorPanelController::Voice;
        // Compares registry names, not the names shown on the tags. With Giulia and Marco on
        // stage, the speaker "Marco" makes Marco Speaking and Giulia Listening; an empty speaker
        // sets both to Plain. Actors without a figure are passed over.
        for (auto& [name, actor] : h._internal_actors)
            if (auto* figure = actor._internal_runtime_actor.get())
                if (auto* ctl = figure->component<ActorPanelController>())
                    ctl->setVoice(speaker.empty()   ? Voice::Plain
                                  : name == speaker ? Voice::Speaking
                                                    : Voice::Listening);
    }
    // Null in two cases: the name is not registered, or the spot's object is gone.
    engine::SceneObject* spotOnMain(const std::string& name) {
        auto it = h._internal_scene_spots.find(name);
        return it == h._internal_scene_spots.end() ? nullptr : it->second.get();
    }
    // Null when the panel no longer exists, so each request body tests it before use.
    InteractiveTextController* panel() { return h.interactiveTextController.get(); }

    // Only starts the tweens and returns, so a request that calls this is done long before the
    // walk is. The local scale can be taken over from the spot because the stage puts spots and
    // figures under the same scenery panel.
    void moveFigure(engine::SceneObject& figure, engine::SceneObject& spot, bool scale) {
        engine::Tween::moveTo(figure, spot.transform().position(), MoveTime).setEase(MoveEase);
        if (scale) engine::Tween::scaleTo(figure, spot.transform().localScale(), MoveTime).setEase(MoveEase);
        footsteps(figure);
    }
    // Two steps for a walk of MoveTime: one as the figure sets off, one half way.
    static void footsteps(engine::SceneObject& figure) {
        // A figure built without a sound player walks silently.
        auto* steps = figure.component<SimpleSoundPlayer>();
        if (!steps) return;
        steps->PlayRunStep();
        // The figure may be destroyed before the second step is due, so the callback holds a Ref
        // and looks again instead of keeping the raw pointer.
        engine::Ref<SimpleSoundPlayer> later(steps);
        // The tweened value itself is not used: the tween serves as a timer of half the walk, tied
        // to the figure.
        engine::Tween::value(figure, 0.0f, 1.0f, MoveTime / 2).onComplete([later] {
            if (auto* s = later.get()) s->PlayRunStep();
        });
    }

    // ---- The commands.
    JsValue log(JsCall& c) {
        // Silent unless debugging is on; the argument is then printed whatever its content.
        if (Constants::debugEnabled) Log::info("<color=blue>JS Console: " + c.arg(0).text() + "</color>");
        return JsValue::null();
    }

    JsValue start(JsCall&) {
        Log::info("JS: Start");
        return JsValue::null();
    }

    // Blocks the script thread only, for the given number of milliseconds, while the main thread
    // goes on drawing and running tweens.
    JsValue wait(JsCall& c) {
        Log::info("JS: Wait");
        return done(c, h.scriptPause(c.arg(0).toInt32()));
    }

    // Shows a text on the big title or the line of text for a while, then clears it.
    JsValue timedText(JsCall& c, bool title, std::optional<int32_t> duration) {
        // Translated before the duration is worked out, so the estimate fits the text the player
        // reads and not the key in the script.
        std::string text = inPlayersLanguage(textOf(c.arg(0)));
        int32_t ms = duration ? *duration : dialogue::Utils::estimateTimeDuration(std::string_view(text));
        // Builds the body of a request that puts one text in place. It is used twice, to show and
        // to clear, and each body owns its copy of the text.
        auto set = [this, title](std::string t) {
            return [this, title, t = std::move(t)]() -> engine::Task {
                if (auto* p = panel()) title ? p->setBigTitle(t) : p->setLineOfText(t);
                return {};
            };
        };
        const char* what = title ? "BigTitle" : "Intro";
        // The three steps are chained with "and": if the pause is cut short by a stop, no clearing
        // request is made and the call fails.
        bool ok = request(std::string(what) + " show", set(text)) && h.scriptPause(ms) &&
                  request(std::string(what) + " clear", set(""));
        return done(c, ok);
    }

    JsValue bringInScene(JsCall& c) {
        Log::info("JS: BringInScene: " + textOf(c.arg(0)));
        // All three arguments are required. A missing one ends the command without failing the
        // script, and the log counts arguments from 1.
        for (size_t i = 0; i < 3; ++i)
            if (c.arg(i).isNullish()) {
                if (Constants::debugEnabled)
                    Log::info("js_BringInScene internal failure: argument " + std::to_string(i + 1) +
                              " is missing");
                return JsValue::null();
            }
        const std::string name = c.arg(0).text(), from = c.arg(1).text(), to = c.arg(2).text();
        const DDActor* actor = cast(name);
        // Names are checked here, on the script thread, so a misspelt one is reported without
        // posting a request.
        if (!actor || !hasSpot(from) || !hasSpot(to)) {
            Log::error("BringInScene: Actor (" + name + ") or From_Spot (" + from + ") or To_Spot (" + to +
                       ") not found");
            return JsValue::null();
        }
        const std::string route = " From_Spot (" + from + ") -> To_Spot (" + to + ")";
        Log::info("JS: BringInScene: " + actor->name + route);
        // Only the names travel to the main thread; the actor and the spots are looked up again
        // there.
        bool ok = request("BringInScene " + name, [this, name, from, to, route]() -> engine::Task {
            enter(name, from, to, route);
            return {};
        });
        return done(c, ok);
    }

    void enter(const std::string& name, const std::string& from, const std::string& to,
               const std::string& route) {
        // The lookup throws for an unknown name, which is why bringInScene checks the cast first.
        DDActor& actor = actorOnMain(name);
        Log::info("JS: EnqueueAndWaitFor BringInScene: " + actor.name + route);
        engine::SceneObject* panelObject = h.sceneryPanel.get();
        engine::SceneObject* fromSpot = spotOnMain(from);
        engine::SceneObject* toSpot = spotOnMain(to);
        // The earlier check covered names only. The objects behind them belong to the main thread
        // and may be gone, so they are tested here before anything is created.
        if (!panelObject || !h.actorTemplate || !fromSpot || !toSpot) {
            Log::error("BringInScene: the stage has no figure template, scenery panel or spot for " +
                       actor.name);
            return;
        }
        // Made as a child of the scenery panel, where the spots are, so that positions and scales
        // of both can be compared.
        engine::SceneObject& figure = engine::instantiate(h.actorTemplate, panelObject);
        figure.transform().setLocalScale(glm::vec3(1.0f));
        // Has to come before the tween, which starts from wherever the figure stands. A figure
        // sent from "offLeft" to "left" begins at x -880 and scale 1, and walks to x -390 while
        // shrinking to 0.5.
        figure.transform().setPosition(fromSpot->transform().position());
        Log::info("JS: EnqueueAndWaitFor instanced BringInScene: " + figure.name());
        if (auto* image = figure.componentInChildren<engine::Image>(true)) {
            std::shared_ptr<engine::Sprite> sprite = actor.image;
            // The comparison ignores case, for ASCII letters.
            if (localization::Utils::ToLowerAscii(name) == "classifica") {
                // The ranking badge carries a word, so its picture comes from the catalogue.
                Service* service = Service::Instance();
                std::string path = service ? service->GetText("tutorial_classifica_image") : std::string();
                // When the localized picture cannot be loaded, the one from the cast stays.
                if (auto localized = engine::Sprite::load(path)) sprite = localized;
            }
            image->sprite = sprite;
            // The picture's frame takes the sprite's own size in place of the template's 420 by
            // 640. Without a sprite the frame keeps its size.
            if (sprite)
                if (auto* rt = image->object().component<engine::RectTransform>())
                    rt->setSize({sprite->width(), sprite->height()});
        }
        if (auto* label = figure.componentInChildren<engine::Text>(true)) {
            // A figure named by a word rather than a person ("classifica") is named in the
            // player's language when the catalogue has its name.
            Service* names = Service::Instance();
            // For the actor "classifica" the key is "actor_name_classifica"; without an entry the
            // tag shows the actor's own name.
            const std::string key = "actor_name_" + actor.name;
            std::optional<std::string> shown = names ? names->FindText(key) : std::nullopt;
            label->text = shown.value_or(actor.name);
        }
        // Done within the request the script is waiting for, so a Say or MoveToSpot that follows
        // directly finds the actor on stage, even though the walk has just begun.
        actor.putOnStage(figure);
        Log::info("JS: EnqueueAndWaitFor instanced BringInScene starting tween " + figure.name());
        moveFigure(figure, *toSpot, true);
        // Logged as soon as the tweens are started, not when the figure arrives.
        Log::info("JS: EnqueueAndWaitFor instanced BringInScene finished " + figure.name());
    }

    // Highlight(part): asks the screen under the stage to light one of its parts while the next
    // lines talk about it; Highlight() or an unknown part puts the light out. A screen that lights
    // nothing ignores it.
    JsValue highlight(JsCall& c) {
        const std::string part = textOf(c.arg(0));
        Log::info("JS: Highlight: " + part);
        bool ok = request("Highlight " + part, [this, part]() -> engine::Task {
            // The screen sets this callback if it has parts to light; unset, the request does
            // nothing and still counts as done.
            if (h.onHighlight) h.onHighlight(part);
            return {};
        });
        return done(c, ok);
    }

    // MoveToSpot and SendOutScene: the same checks, a different movement.
    JsValue moveCommand(JsCall& c, bool sendOut) {
        const char* command = sendOut ? "SendOutScene" : "MoveToSpot";
        const std::string name = textOf(c.arg(0)), to = textOf(c.arg(1));
        Log::info(std::string("JS: ") + command + ": " + name);
        const DDActor* actor = cast(name);
        if (!actor || !hasSpot(to)) {
            Log::error(std::string(command) + ": Actor (" + name + ") or Spot (" + to + ") not found");
            return JsValue::null();
        }
        // Reads the atomic mark, which the script thread may do; the figure itself is looked at
        // only inside the request.
        if (!actor->isOnStage()) {
            Log::error(std::string(command) + ": Actor (" + name + ") is not in scene");
            return JsValue::null();
        }
        bool ok =
            request(std::string(command) + " " + name, [this, name, to, sendOut, command]() -> engine::Task {
                DDActor& a = actorOnMain(name);
                engine::SceneObject* figure = a._internal_runtime_actor.get();
                engine::SceneObject* spot = spotOnMain(to);
                // The figure can disappear between the check on the script thread and this moment,
                // so it is tested again.
                if (!figure || !spot) {
                    Log::error(std::string(command) + ": Actor (" + name + ") is not in scene");
                    return {};
                }
                // MoveToSpot ends here with the figure still on stage; what follows is the exit.
                if (!sendOut) {
                    moveFigure(*figure, *spot, true);
                    return {};
                }
                // The exit ends some time after this body has returned, so the callback gets Refs.
                // It lets the controller remove the figure, or destroys the figure directly when
                // there is no controller.
                engine::Ref<engine::SceneObject> figureRef(figure);
                engine::Ref<ActorPanelController> controller(figure->component<ActorPanelController>());
                footsteps(*figure);
                engine::Tween::moveTo(*figure, spot->transform().position(), MoveTime)
                    .setEase(MoveEase)
                    .onComplete([controller, figureRef] {
                        if (auto* ctl = controller.get())
                            ctl->autoDestroy();
                        else if (auto* f = figureRef.get())
                            engine::SceneObject::destroy(f);
                    });
                // Off stage at once: the next command does not wait for the exit.
                a.takeOffStage();
                return {};
            });
        return done(c, ok);
    }

    // The error for a command that needs the actor on stage; false when there is one.
    bool notOnStage(const char* command, const std::string& name) {
        // Logs which of the two went wrong, an unknown actor or one who is off stage. Callers
        // return null on true, so the script carries on with its next command.
        const DDActor* actor = cast(name);
        if (actor && actor->isOnStage()) return false;
        Log::error(std::string(command) + ": Actor (" + name + (actor ? ") is not in scene" : ") not found"));
        return true;
    }

    JsValue flipFacing(JsCall& c) {
        const std::string name = textOf(c.arg(0));
        Log::info("JS: FlipFacing: " + name);
        if (notOnStage("FlipFacing", name)) return JsValue::null();
        bool ok = request("FlipFacing " + name, [this, name]() -> engine::Task {
            if (auto* figure = actorOnMain(name)._internal_runtime_actor.get()) {
                // Mirrors the figure by changing the sign of its x scale: 0.5 becomes -0.5, and a
                // second call turns it back. The size stays the same.
                glm::vec3 s = figure->transform().localScale();
                figure->transform().setLocalScale({-s.x, s.y, s.z});
            }
            return {};
        });
        return done(c, ok);
    }

    JsValue say(JsCall& c) {
        const std::string name = textOf(c.arg(0));
        Service* service = Service::Instance();
        std::optional<std::string> found = service ? service->FindText(textOf(c.arg(1))) : std::nullopt;
        // Unlike titles and answers, a line must be in the catalogue: a key that is not found is
        // not shown as written.
        const std::string text = found.value_or("");
        Log::info("JS: Say: " + name + ": " + text);
        if (notOnStage("Say", name)) return JsValue::null();
        // Without a panel there is no button to press, and the wait below would go on until the
        // dialogue is stopped.
        if (!h.currentRun().hasPanel) {
            Log::error("Say: the stage has no text panel");
            return JsValue::null();
        }
        auto& fields = answers();
        // Reset before the request shows the button. Done afterwards, it could wipe out a quick
        // press, and without it the press for the previous line would end this one at once.
        fields.buttonClicked.store(false);
        bool ok = request("Say " + name, [this, text, name]() -> engine::Task {
            markSpeaker(name);
            if (auto* p = panel()) {
                p->setLineOfText(text);
                p->awaitForNextButton();
            }
            return {};
        });
        while (ok && !fields.buttonClicked.load()) ok = h.pause(h.currentRun().timing.answerPoll);
        // Runs only after a real press. On a stop the line and the speaker marks are left as they
        // are.
        ok = ok && request("Say clear", [this]() -> engine::Task {
                 markSpeaker("");
                 if (auto* p = panel()) p->setLineOfText("");
                 return {};
             });
        return done(c, ok);
    }

    JsValue choose(JsCall& c) {
        std::optional<std::string> options[4];
        bool any = false;
        for (size_t i = 0; i < 4; ++i) {
            // An answer left out stays distinct from an empty one, and the panel receives that
            // difference for each of its four buttons.
            options[i] = c.arg(i).optionalText();
            Log::info("JS: Choose " + std::to_string(i + 1) + ": " + options[i].value_or(""));
            if (options[i]) options[i] = inPlayersLanguage(*options[i]);
            // One non-empty answer is enough. The test comes after the translation, so it judges
            // what the button will show.
            any = any || (options[i] && !options[i]->empty());
        }
        // No answer to press would leave the player on a choice that never ends.
        if (!any || !h.currentRun().hasPanel) {
            Log::error(any ? "Choose: the stage has no text panel" : "Choose: no answer to offer");
            // The script gets a number here too and continues, so it can tell this case from a
            // real answer.
            return JsValue::number(InteractiveTextController::NoAnswer);
        }
        auto& fields = answers();
        // Cleared before the buttons appear, so an answer to an earlier choice cannot be taken for
        // this one.
        fields.answerClicked.store(InteractiveTextController::NoAnswer);
        bool ok = request(
            "Choose",
            [this, o1 = options[0], o2 = options[1], o3 = options[2], o4 = options[3]]() -> engine::Task {
                if (auto* p = panel()) {
                    p->configureMultiChoiceButtons(o1, o2, o3, o4);
                    p->awaitForMultiChoiceButton();
                }
                return {};
            });
        int32_t answer = InteractiveTextController::NoAnswer;
        // The answer is read first and then one more poll interval passes before the loop ends. If
        // the player presses answer 2, the next read gives 2, the pause follows and the script
        // receives 2. A stop during that last pause still fails the call.
        while (ok) {
            answer = fields.answerClicked.load();
            ok = h.pause(h.currentRun().timing.answerPoll);
            if (answer != InteractiveTextController::NoAnswer) break;
        }
        if (!ok) {
            c.fail(kStopped);
            return JsValue::null();
        }
        return JsValue::number(answer);
    }

    JsValue finish(JsCall& c) {
        Log::info("JS: Finish");
        // Called straight from the script thread, not through a request. Once the run is closed,
        // the commands registered through "stage" are dropped.
        h.finishScene(h.currentRun());
        return done(c, !h.cancelled());
    }

    JsValue video(JsCall& c) {
        Service* service = Service::Instance();
        const std::string language =
            service ? localization::Utils::ToLowerAscii(service->CurrentLanguage()) : "";
        // Videos play only when the language is Italian; in another language the command does
        // nothing and reports no error.
        if (language != "it") return JsValue::null();
        Log::info("JS: PlayVideo");
        std::string file = textOf(c.arg(0));
        // A bare name is one of the stage's videos.
        if (file.find('/') == std::string::npos) file = "Video/" + file;
        bool ok = request("Video " + file, [this, file]() -> engine::Task {
            // The request is done once loading has been asked for, so the script does not wait for
            // the video to end. It needs a Wait of its own for that.
            if (auto* surface = h.VideoRawImage.get()) surface->setActive(true);
            if (auto* player = h.VideoManager.get()) player->load(file);
            return {};
        });
        return done(c, ok);
    }
};

void DialogueStageCommands::install(DramaticDialogueSystem& host, engine::script::JsEngine& js) {
    // Each registered function holds a share of this one Impl, which keeps it alive after install
    // has returned.
    auto impl = std::make_shared<Impl>(Impl{host});
    // For the commands that still work after Finish: log, Start and Wait, none of which changes
    // the stage.
    auto bind = [&js, impl](const char* name, JsValue (Impl::*fn)(JsCall&)) {
        js.registerFunction(name, [impl, fn](JsCall& c) { return ((*impl).*fn)(c); });
    };
    // After "Finish" the stage belongs to whoever shows it next: a command that would still
    // change it is dropped instead of waiting on a hidden host (and then acting on the next
    // scene).
    auto stage = [&js, impl](const char* name, std::function<JsValue(JsCall&)> fn) {
        // The name is kept as a bare pointer for as long as the function is registered, so it must
        // be a string literal or live equally long.
        js.registerFunction(name, [impl, fn = std::move(fn), name](JsCall& c) {
            // The run is looked up at each call, not at registration, so the answer is that of the
            // run then in progress.
            if (impl->h.currentRun().closed) {
                Log::warning(std::string("Dialogue script \"") + impl->h.currentRun().name + "\": " + name +
                             " after Finish is ignored");
                // Choose keeps its numeric result even when dropped, so a script that compares the
                // answer still gets a number.
                return std::string_view(name) == "Choose"
                           ? JsValue::number(InteractiveTextController::NoAnswer)
                           : JsValue::null();
            }
            return fn(c);
        });
    };
    // Wraps a member command in the form "stage" expects; commands that need an extra argument use
    // a lambda of their own below.
    auto member = [impl](JsValue (Impl::*fn)(JsCall&)) {
        return [impl, fn](JsCall& c) { return ((*impl).*fn)(c); };
    };
    bind("log", &Impl::log);
    // The scripts' generator has a seed of its own: building a stage never shifts the game's
    // (seedable) random sequence.
    engine::script::ScriptMath::install(js, engine::Random::freshSeed());
    engine::script::ScriptInputState::install(js, host.input_);
    bind("Start", &Impl::start);
    stage("BigTitle_timed", [impl](JsCall& c) { return impl->timedText(c, true, c.arg(1).toInt32()); });
    // No duration given: timedText estimates one from the text shown. The "_timed" forms take it
    // from their second argument, in milliseconds.
    stage("BigTitle", [impl](JsCall& c) { return impl->timedText(c, true, std::nullopt); });
    stage("Intro_timed", [impl](JsCall& c) { return impl->timedText(c, false, c.arg(1).toInt32()); });
    stage("Intro", [impl](JsCall& c) { return impl->timedText(c, false, std::nullopt); });
    stage("BringInScene", member(&Impl::bringInScene));
    stage("MoveToSpot", [impl](JsCall& c) { return impl->moveCommand(c, false); });
    stage("SendOutScene", [impl](JsCall& c) { return impl->moveCommand(c, true); });
    stage("FlipFacing", member(&Impl::flipFacing));
    stage("Highlight", member(&Impl::highlight));
    bind("Wait", &Impl::wait);
    stage("Say", member(&Impl::say));
    stage("Choose", member(&Impl::choose));
    stage("Finish", member(&Impl::finish));
    stage("Video", member(&Impl::video));
}

}  // namespace ferlow
