/*
 * Checks the translation tables of the framework and the product, first as raw text and then as
 * installed translations. The raw checks fetch a table by name, read it with a strict parser
 * written here, and compare its header, keys and values with the lists below and with what JUCE
 * reads from the same text. The installed checks pick a language through a manager and look texts
 * up with juce::translate, which uses one process-wide mapping. That mapping is the shared state
 * here: each setLanguage call decides what later lookups return, whichever manager made it, and
 * the fixture clears it after each test. The Linux and BSD tests also change locale variables,
 * which must be set before a manager is constructed.
 */
#include "support/TestHelpers.h"

#include "engine/localisation/ProductTranslations.h"
#include "framework/LocalisedStringsManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <set>
#include <thread>

namespace
{
using FrameworkManager = ov::pluginCore::LocalisedStringsManager;
using ov::kelo::ProductTranslations;

/** The manager as Kelo's processor holds it: the framework's tables with Kelo's on top. */
class ProductManager : public FrameworkManager
{
public:
    // The base class takes a function that maps a language code to table text. Passing the
    // product's function here is the sole difference from a plain FrameworkManager, so a test
    // picks one of the two classes to say whether product entries take part.
    ProductManager() : FrameworkManager(&ProductTranslations::tableFor) {}
};

// Expected texts with accents go through this helper because juce::String's plain const char*
// constructor is meant for ASCII and would not decode UTF-8 bytes such as those of "é".
juce::String utf8(const char* text)
{
    return juce::String::fromUTF8(text);
}

// The concurrent test at the end indexes this array with i % 5, so a change in its length has to
// be carried over there.
const char* const languageCodes[] = {"en", "fr", "es", "it", "pt"};

// Ties a language code to the name its table is stored under and to the header values the table
// must carry.
struct TableInfo
{
    // The code passed to setLanguage and to the product's table source.
    const char* code;
    // The middle part of the resource name, see tableText.
    const char* fileName;
    // The header value after "language: ", with its square brackets, since JUCE returns the rest
    // of that line trimmed but otherwise unchanged.
    const char* languageName;
    // The header value after "countries: ". It holds no blank, so JUCE's split into country codes
    // gives one item, brackets included.
    const char* countries;
};

// The order matters: tests reach the French row as tableInfos[1] and the Portuguese one as
// tableInfos[4].
const TableInfo tableInfos[] = {{"en", "english", "[english]", "[en]"},
                                {"fr", "french", "[french]", "[fr]"},
                                {"es", "spanish", "[spanish]", "[es]"},
                                {"it", "italian", "[italian]", "[it]"},
                                {"pt", "portuguese", "[portuguese (br)]", "[pt]"}};

// Keys a framework table must hold, no more and no fewer: 20 for most languages and 22 for French.
// "Save" and "save" are separate entries, so comparisons of keys have to respect case.
std::vector<std::string> frameworkKeys(const std::string& code)
{
    std::vector<std::string> keys{"An update is available",
                                  "proceed to download page",
                                  "close",
                                  "version",
                                  "Save",
                                  "save",
                                  "Save as",
                                  "Set Preset as Default",
                                  "Show presets location",
                                  "Copy to clipboard",
                                  "Paste from clipboard",
                                  "Show preset in Finder",
                                  "Reveal in the explorer",
                                  "Cut",
                                  "Copy",
                                  "Paste",
                                  "Delete",
                                  "Select All",
                                  "On",
                                  "Off"};
    // Only the French table names the two preset banks.
    if (code == "fr")
    {
        // In the other languages these two names come back from a lookup unchanged, which
        // FrameworkTellingRows checks.
        keys.push_back("User Presets");
        keys.push_back("Factory Presets");
    }
    return keys;
}

// The same 35 keys are expected in each product table, whatever the language. The first three also
// exist in the framework's tables, which is where the overlay of one on the other can be observed.
std::vector<std::string> productKeys()
{
    return {"An update is available",
            "proceed to download page",
            "close",
            "Freeze",
            "Unfreeze",
            "Export as PNG",
            "Switch to Standard View",
            "Switch to Full View",
            "Hide Piano",
            "Show Piano",
            "Hide Ruler",
            "Show Ruler",
            "Manual",
            "Show or hide settings panel",
            "Open the preset menu to save, load, or reset settings",
            "Standard FFT",
            "Sharper, more precise analysis",
            "Sets the analysis window length",
            "Enables sharper rendering on high-resolution displays",
            "Choose how frequencies are distributed vertically (Linear, Log, Mel, Bark, ERB)",
            "Auto-Pause: Pauses the display automatically when the DAW transport stops",
            "Show a looping spectrogram that updates in place",
            "Scroll the spectrogram continuously from right to left",
            "Show or hide the piano keyboard",
            "Show or hide the frequency ruler",
            "Controls how fast the spectrogram scrolls",
            "Set the lowest frequency shown in the spectrogram",
            "Set the highest frequency shown in the spectrogram",
            "Adjust the lower amplitude limit to reveal quieter details",
            "Adjust the upper amplitude limit for the brightest levels",
            "Select a colour palette for the spectrogram",
            "Init",
            "Design / DSP / GUI",
            "Save as png",
            "The picture could not be saved to this file:"};
}

// Builds the resource name from set and file name: "product" with the French row gives
// "product_french_txt". Any set other than "product" is looked up among the framework's tables.
juce::String tableText(const std::string& set, const TableInfo& info)
{
    const auto name = set + "_" + info.fileName + "_txt";
    return set == "product" ? ProductTranslations::getTableText(name.c_str())
                            : FrameworkManager::getTableText(name.c_str());
}

/** Leaves no translation installed, so that other suites start from JUCE's plain state. */
class Localisation : public ::testing::Test
{
protected:
    // The installed mapping is global and outlives the manager that set it, so it has to be
    // removed explicitly. With none installed, juce::translate returns the text it was given.
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings(nullptr); }
};

//==============================================================================
/** Reads a table line by line on its own, without JUCE's lenient parser, which skips what it
    does not understand. */
struct ParsedTable
{
    // Comment lines found before the language line; later ones are skipped without being recorded.
    std::vector<juce::String> headerComments;
    // Whole lines including their "language: " or "countries: " prefix, so the spacing after the
    // colon is checked too. If a line is repeated, the last one stays.
    juce::String languageLine, countriesLine;
    // A list in file order and not a map, so that a duplicated key stays visible to checkTable.
    std::vector<std::pair<juce::String, juce::String>> entries;
    // Lines that are neither blank, comment, header nor a well-formed entry. A correct table
    // leaves this empty.
    std::vector<juce::String> badLines;
};

// Turns the escaped text between two quotes into the real text. It works on bytes and decodes
// UTF-8 at the end, which is sound because a backslash byte never occurs inside a multi-byte UTF-8
// character.
juce::String unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        // A backslash as the very last character has nothing to escape and is copied as it is.
        if (s[i] == '\\' && i + 1 < s.size())
        {
            const char next = s[++i];
            // \n and \t become a line feed and a tab; any other escaped character stands for
            // itself, so l\'Explorateur becomes l'Explorateur.
            out += next == 'n' ? '\n' : (next == 't' ? '\t' : next);
        }
        else
            out += s[i];
    }
    return juce::String::fromUTF8(out.c_str());
}

// Sorts each line into one of the fields of ParsedTable. The order of the tests matters: comments
// and headers have to be taken out first, because whatever reaches the pattern and does not match
// counts as a bad line.
ParsedTable parseStrictly(const juce::String& text)
{
    // Two quoted strings around an equals sign. Inside the quotes a bare quote is refused, while a
    // backslash takes the next character with it, so \" does not end the string. Blanks are
    // allowed around the equals sign but not before the first quote or after the last. It is
    // static so that the pattern is compiled once.
    static const std::regex entry(R"re(^"((?:[^"\\]|\\.)*)"\s*=\s*"((?:[^"\\]|\\.)*)"$)re");
    ParsedTable table;
    juce::StringArray lines;
    lines.addLines(text);

    for (const auto& line : lines)
    {
        if (line.trim().isEmpty())
            continue;
        if (line.startsWith("//"))
        {
            // An empty languageLine means the header has not begun yet, so this comment stands at
            // the top of the table.
            if (table.languageLine.isEmpty())
                table.headerComments.push_back(line);
            continue;
        }
        if (line.startsWith("language: "))
        {
            table.languageLine = line;
            continue;
        }
        if (line.startsWith("countries: "))
        {
            table.countriesLine = line;
            continue;
        }

        std::smatch match;
        const std::string raw = line.toStdString();
        // match refers into raw instead of copying from it, so raw must stay alive and unchanged
        // until both groups have been read.
        if (std::regex_match(raw, match, entry))
            table.entries.emplace_back(unescape(match[1].str()), unescape(match[2].str()));
        else
            table.badLines.push_back(line);
    }
    return table;
}

// Checks one table in three stages: the bytes are valid UTF-8, the strict parser finds the
// expected header and keys, and JUCE's parser agrees with the strict one. The last stage matters
// because the application's lookups rest on JUCE's reading.
void checkTable(const std::string& set, const TableInfo& info, const std::vector<std::string>& expectedKeys)
{
    // Names the table in each failure message, since the callers run this function in a loop.
    SCOPED_TRACE(set + " " + info.fileName);
    const auto text = tableText(set, info);
    // ASSERT leaves only this function, so the caller's loop still goes on to the next table. It
    // also requires the function to return void.
    ASSERT_TRUE(text.isNotEmpty());
    {
        const auto raw = text.toStdString();
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(raw.c_str(), static_cast<int>(raw.size())));
    }

    const auto table = parseStrictly(text);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(table.badLines.empty()) << table.badLines.front();
    EXPECT_EQ(table.languageLine, "language: " + juce::String(info.languageName));
    EXPECT_EQ(table.countriesLine, "countries: " + juce::String(info.countries));

    std::set<std::string> keys;
    for (const auto& [key, value] : table.entries)
    {
        // insert reports false for a key already present, which shows a duplicate that the
        // comparison of sets below would hide.
        EXPECT_TRUE(keys.insert(key.toStdString()).second) << "duplicate " << key;
        EXPECT_TRUE(value.isNotEmpty()) << key;
    }
    // Comparing whole sets catches a missing key as well as a surplus one.
    EXPECT_EQ(keys, std::set<std::string>(expectedKeys.begin(), expectedKeys.end()));

    // JUCE reads the same header and the same entries.
    const juce::LocalisedStrings parsed(text, false);
    EXPECT_EQ(parsed.getLanguageName(), info.languageName);
    EXPECT_EQ(parsed.getCountryCodes(), juce::StringArray(info.countries));
    // The table was parsed with case respected (the false above). If case were ignored, "Save" and
    // "save" would merge and the count would be too low.
    EXPECT_EQ(parsed.getMappings().size(), static_cast<int>(table.entries.size()));
    for (const auto& [key, value] : table.entries)
        EXPECT_EQ(parsed.getMappings().getValue(key, {}), value) << key;
}

// Passes the language code on, because the expected keys differ for French.
TEST_F(Localisation, FrameworkTablesHoldExactlyTheFrameworkKeys)
{
    for (const auto& info : tableInfos)
        checkTable("framework", info, frameworkKeys(info.code));
}

TEST_F(Localisation, ProductTablesHoldExactlyTheProductKeys)
{
    for (const auto& info : tableInfos)
        checkTable("product", info, productKeys());

    // The Brazilian table opens with a comment line.
    const auto portuguese = parseStrictly(tableText("product", tableInfos[4]));
    // The count comes from the strict parser and the next check from the raw text; together they
    // say that the single comment is the very first thing in the table.
    EXPECT_EQ(portuguese.headerComments.size(), 1u);
    EXPECT_TRUE(tableText("product", tableInfos[4]).startsWith("//"));
}

// Guards against entries left in English and against stray blanks at either end. The two lists are
// exemptions: a pair in them is skipped by one check, not required to be equal or padded.
TEST_F(Localisation, EveryTableIsTranslatedIntoItsLanguage)
{
    // Words that are the same in the other language.
    const std::set<std::pair<std::string, std::string>> sameWords{
        {"fr", "version"}, {"fr", "On"}, {"fr", "Off"}, {"es", "On"},     {"es", "Off"},   {"it", "On"},
        {"it", "Off"},     {"pt", "On"}, {"pt", "Off"}, {"es", "Manual"}, {"pt", "Manual"}};
    // Entries padded with blanks on purpose.
    const std::set<std::pair<std::string, std::string>> padded{
        {"en", "Copy to clipboard"}, {"es", "Copy to clipboard"}, {"pt", "Copy to clipboard"}};

    // The loop may run over the entries of a temporary table because binding a reference to a
    // member of a temporary keeps the whole object alive. That would no longer hold if the entries
    // came through a function returning a reference.
    for (const auto& set : {"framework", "product"})
        for (const auto& info : tableInfos)
            for (const auto& [key, value] : parseStrictly(tableText(set, info)).entries)
            {
                const std::pair<std::string, std::string> id{info.code, key.toStdString()};
                if (padded.count(id) == 0)
                {
                    EXPECT_EQ(value, value.trim()) << set << " " << info.code << " " << key;
                }
                // In English a value must equal its key. Trailing blanks are cut first because
                // "Copy to clipboard" is padded there.
                if (std::string(info.code) == "en")
                {
                    EXPECT_EQ(value.trimEnd(), key) << set << " " << key;
                }
                else if (sameWords.count(id) == 0)
                {
                    EXPECT_NE(value, key) << set << " " << info.code << " untranslated: " << key;
                }
            }
}

// Compares the raw tables without installing them. The update message and "close" must read alike
// in both sets, while the download text must differ outside English. Other tests rely on that
// difference to tell which table answered.
TEST_F(Localisation, ProductRepeatsTheFrameworkTextsOfTheOverlay)
{
    for (const auto& info : tableInfos)
    {
        const juce::LocalisedStrings framework(tableText("framework", info), false);
        const juce::LocalisedStrings product(tableText("product", info), false);
        for (const char* key : {"An update is available", "close"})
            EXPECT_EQ(product.getMappings()[key], framework.getMappings()[key]) << info.code << " " << key;
        if (std::string(info.code) != "en")
        {
            EXPECT_NE(product.getMappings()["proceed to download page"],
                      framework.getMappings()["proceed to download page"])
                << info.code;
        }
    }
    // The French "Reveal" entry keeps its apostrophe escaped in the file.
    EXPECT_TRUE(tableText("framework", tableInfos[1]).contains("\"Afficher dans l\\'Explorateur\""));
}

//==============================================================================
struct Row
{
    // A row means: with this language set, looking up key must give expected.
    const char* code;
    const char* key;
    // A juce::String and not a plain pointer, because many expected values are decoded from UTF-8
    // or joined with a run of blanks.
    juce::String expected;
};

// Sets the language again for each row, so rows may come in any order and do not depend on each
// other. The manager passed in decides whether product entries take part.
void expectTranslations(FrameworkManager& manager, const std::vector<Row>& rows)
{
    for (const auto& row : rows)
    {
        manager.setLanguage(row.code);
        EXPECT_EQ(juce::translate(juce::String(row.key)), row.expected) << row.code << " " << row.key;
    }
}

// Uses the plain manager, so the product's entries must not show. Rows whose expected text equals
// the key cover entries that are the same in the language as well as keys no installed table has.
TEST_F(Localisation, FrameworkTellingRows)
{
    const auto same = [](const char* key) { return juce::String(key); };
    std::vector<Row> rows{
        {"en", "proceed to download page", same("proceed to download page")},
        {"fr", "proceed to download page", utf8("visiter la page de téléchargement")},
        {"es", "proceed to download page", utf8("Ir a la página de descarga")},
        {"it", "proceed to download page", utf8("vai alla pagina di download")},
        {"pt", "proceed to download page", utf8("Ir para a página de download")},
        {"en", "Copy to clipboard", "Copy to clipboard" + juce::String::repeatedString(" ", 6)},
        {"fr", "Copy to clipboard", utf8("Copier dans le presse papier")},
        {"es", "Copy to clipboard", "Copiar al portapapeles" + juce::String::repeatedString(" ", 7)},
        {"it", "Copy to clipboard", utf8("Copia negli appunti")},
        {"pt", "Copy to clipboard",
         utf8("Copiar para área de transferência") + juce::String::repeatedString(" ", 10)},
        {"fr", "User Presets", utf8("Presets Utilisateur")},
        {"fr", "Factory Presets", utf8("Presets Usine")},
        {"en", "Show presets location", same("Show presets location")},
        {"fr", "Show presets location", utf8("Ouvrir le dossier preset")},
        {"es", "Show presets location", utf8("Abrir la carpeta de presets")},
        {"it", "Show presets location", utf8("Apri la cartella dei preset")},
        {"pt", "Show presets location", utf8("Abrir a pasta de presets")},
        {"en", "Show preset in Finder", same("Show preset in Finder")},
        {"fr", "Show preset in Finder", utf8("Afficher le preset dans le Finder")},
        {"es", "Show preset in Finder", utf8("Mostrar el preset en Finder")},
        {"it", "Show preset in Finder", utf8("Mostra il preset nel Finder")},
        {"pt", "Show preset in Finder", utf8("Mostrar o preset no Finder")},
        {"en", "Reveal in the explorer", same("Reveal in the explorer")},
        {"fr", "Reveal in the explorer", utf8("Afficher dans l'Explorateur")},
        {"es", "Reveal in the explorer", utf8("Mostrar en el Explorador")},
        {"it", "Reveal in the explorer", utf8("Mostra nell'Explorer")},
        {"pt", "Reveal in the explorer", utf8("Mostrar no explorer")},
        {"fr", "Save", utf8("Enregistrer")},
        {"es", "Save", utf8("Guardar")},
        {"it", "Save", utf8("Salva")},
        {"pt", "Save", utf8("Salvar")},
        {"fr", "close", utf8("fermer")},
        {"es", "close", utf8("cerrar")},
        {"it", "close", utf8("chiudi")},
        {"pt", "close", utf8("fechar")},
        {"fr", "version", utf8("version")},
        {"es", "version", utf8("versión")},
        {"it", "version", utf8("versione")},
        {"pt", "version", utf8("versão")},
        {"fr", "Cut", utf8("Couper")},
        {"fr", "Copy", utf8("Copier")},
        {"fr", "Paste", utf8("Coller")},
        {"fr", "Delete", utf8("Effacer")},
        {"fr", "Select All", utf8("Sélectionner Tout")},
        // Texts the framework tables leave to the product.
        {"fr", "Manual", same("Manual")},
        {"fr", "Init", same("Init")},
        {"fr", "Designer Presets", same("Designer Presets")},
        // JUCE's menu items that no table carries.
        {"fr", "Undo", same("Undo")},
    };
    // French is left out here because its table does translate the two bank names; its rows are in
    // the list above.
    for (const char* code : {"es", "it", "pt", "en"})
    {
        rows.push_back({code, "User Presets", same("User Presets")});
        rows.push_back({code, "Factory Presets", same("Factory Presets")});
    }
    for (const char* code : languageCodes)
    {
        rows.push_back({code, "On", same("On")});
        rows.push_back({code, "Off", same("Off")});
    }

    FrameworkManager manager;
    expectTranslations(manager, rows);
}

// Shows the overlay at work: in French the framework's "visiter la page de téléchargement" gives
// way to the product's "page de téléchargement", while "Save", which the product lacks, still
// comes from the framework.
TEST_F(Localisation, ProductTellingRows)
{
    const std::vector<Row> rows{
        {"en", "proceed to download page", "proceed to download page"},
        {"fr", "proceed to download page", utf8("page de téléchargement")},
        {"es", "proceed to download page", utf8("página de descarga")},
        {"it", "proceed to download page", utf8("pagina di download")},
        {"pt", "proceed to download page", utf8("página de download")},
        {"fr", "Freeze", utf8("Figer")},
        {"es", "Freeze", utf8("Congelar")},
        {"it", "Freeze", utf8("Blocca")},
        {"pt", "Freeze", utf8("Congelar")},
        {"fr", "Unfreeze", utf8("Défiger")},
        {"es", "Unfreeze", utf8("Descongelar")},
        {"it", "Unfreeze", utf8("Sblocca")},
        {"pt", "Unfreeze", utf8("Descongelar")},
        {"fr", "Hide Ruler", utf8("Masquer les graduations de fréquence")},
        {"es", "Hide Ruler", utf8("Ocultar las marcas de frecuencia")},
        {"it", "Hide Ruler", utf8("Nascondi le tacche di frequenza")},
        {"pt", "Hide Ruler", utf8("Ocultar as marcações de frequência")},
        {"fr", "Show a looping spectrogram that updates in place",
         utf8("Affiche un spectrogramme fixe qui se met à jour sur place")},
        {"es", "Show a looping spectrogram that updates in place",
         utf8("Muestra un espectrograma fijo que se actualiza en el mismo lugar")},
        {"it", "Show a looping spectrogram that updates in place",
         utf8("Mostra uno spettrogramma fisso che si aggiorna sul posto")},
        {"pt", "Show a looping spectrogram that updates in place",
         utf8("Mostra um espectrograma fixo que se atualiza no mesmo lugar")},
        {"fr", "Manual", utf8("Manuel")},
        {"es", "Manual", utf8("Manual")},
        {"it", "Manual", utf8("Manuale")},
        {"pt", "Manual", utf8("Manual")},
        {"en", "Export as PNG", "Export as PNG"},
        // Framework entries stay in force beside the product's.
        {"fr", "Save", utf8("Enregistrer")},
        {"pt", "Copy to clipboard",
         utf8("Copiar para área de transferência") + juce::String::repeatedString(" ", 10)},
    };

    ProductManager manager;
    expectTranslations(manager, rows);
}

TEST_F(Localisation, HostAndRulerWordingIsConsistent)
{
    ProductManager manager;
    // The key itself contains "DAW", so a lookup that fell through to the untranslated text would
    // fail the checks below that forbid the word.
    const auto dawKey = "Auto-Pause: Pauses the display automatically when the DAW transport stops";

    // French and Spanish speak of the host; Show Ruler follows Hide Ruler's graduations.
    manager.setLanguage("fr");
    EXPECT_TRUE(juce::translate(dawKey).contains(utf8("hôte")));
    EXPECT_FALSE(juce::translate(dawKey).contains("DAW"));
    EXPECT_TRUE(juce::translate("Show Ruler").endsWith(utf8("graduations de fréquence")));
    manager.setLanguage("es");
    EXPECT_TRUE(juce::translate(dawKey).contains("host"));
    EXPECT_FALSE(juce::translate(dawKey).contains("DAW"));
    EXPECT_TRUE(juce::translate("Show Ruler").endsWith("marcas de frecuencia"));
    manager.setLanguage("it");
    EXPECT_TRUE(juce::translate("Show Ruler").endsWith("tacche di frequenza"));
    manager.setLanguage("pt");
    EXPECT_TRUE(juce::translate("Show Ruler").endsWith(utf8("marcações de frequência")));
}

// Shows the order of lookup: an exact match wins, then a framework entry in any case, then the
// text itself. "proceed to download page" gives the product's text, but with a capital P only the
// framework's entry fits.
TEST_F(Localisation, LookupFallsBackWithoutRegardToCaseForFrameworkEntriesOnly)
{
    ProductManager manager;
    manager.setLanguage("fr");

    // No entry of its own: found through the any-case fallback.
    EXPECT_EQ(juce::translate("paste from clipboard"), utf8("Coller depuis le presse papier"));
    EXPECT_EQ(juce::translate("SHOW PRESETS LOCATION"), utf8("Ouvrir le dossier preset"));
    // Both cases have entries of their own.
    EXPECT_EQ(juce::translate("Save"), utf8("Enregistrer"));
    EXPECT_EQ(juce::translate("save"), utf8("enregistrer"));
    // Product entries match with exact case only.
    EXPECT_EQ(juce::translate("Freeze"), utf8("Figer"));
    // The product has "Freeze" but the framework has no such entry, so there is nothing to fall
    // back to and the text comes back unchanged.
    EXPECT_EQ(juce::translate("freeze"), "freeze");
    EXPECT_EQ(juce::translate("export as png"), "export as png");
    // A product key replaces the framework text in exact case; any other case still finds the framework's.
    EXPECT_EQ(juce::translate("proceed to download page"), utf8("page de téléchargement"));
    EXPECT_EQ(juce::translate("Proceed to download page"), utf8("visiter la page de téléchargement"));
}

//==============================================================================
/** Records what the product's table source was asked for and whether it had a table. */
struct RecordingProductManager
{
    // Declared before manager on purpose: members are constructed in order, and the manager
    // already picks a language in its constructor, which can call the function below and append to
    // this list. That function captures this, so the object must stay where it was built.
    std::vector<std::pair<juce::String, bool>> hookCalls;
    FrameworkManager manager{[this](const juce::String& code)
                             {
                                 const auto table = ProductTranslations::tableFor(code);
                                 hookCalls.emplace_back(code, table.isNotEmpty());
                                 return table;
                             }};
};

// An unknown code makes setLanguage return false, yet it still switches to English instead of
// keeping the language in force. Codes are matched by exact case, so "FR" is as unknown as "de" or
// an empty code.
TEST_F(Localisation, UnknownLanguagesFallBackToEnglish)
{
    struct Case
    {
        const char* code;
        // Expected both as the result of setLanguage and as whether the product's source had a
        // table for the code.
        bool known;
        const char* current;
    };
    const Case cases[] = {{"fr", true, "fr"},  {"pt", true, "pt"}, {"de", false, "en"},
                          {"FR", false, "en"}, {"", false, "en"},  {"en", true, "en"}};

    for (const auto& c : cases)
    {
        RecordingProductManager recording;
        auto& manager = recording.manager;
        // French is installed first so that a failed switch which left the old texts in place
        // would show in the lookups below.
        manager.setLanguage("fr"); // something else in force first
        EXPECT_EQ(manager.setLanguage(c.code), c.known) << c.code;
        EXPECT_EQ(manager.getCurrentLanguage(), c.current) << c.code;

        // The source is asked with the code as given, and has nothing for an unknown one.
        ASSERT_FALSE(recording.hookCalls.empty());
        // Looks at the last request, so a fallback that asked the source a second time for "en"
        // would fail here.
        EXPECT_EQ(recording.hookCalls.back().first, c.code);
        EXPECT_EQ(recording.hookCalls.back().second, c.known) << c.code;

        if (!c.known)
        {
            // The padded value proves that the English table is installed; with no table at all
            // the text would come back without its six trailing blanks.
            EXPECT_EQ(juce::translate("Copy to clipboard"), "Copy to clipboard      ");
            EXPECT_EQ(juce::translate("proceed to download page"), "proceed to download page");
            EXPECT_EQ(juce::translate("Freeze"), "Freeze");
            EXPECT_EQ(juce::translate("Save"), "Save");
        }
    }
}

// The table source is any function from code to text, and an empty string means that there is no
// table for that code.
TEST_F(Localisation, AnyProductsTableGoesInWithTheFrameworksInOneInstallation)
{
    // Another product's table, handed over as its identity would: its entries win in exact case, the
    // framework's stay beside them, and a manager without a source installs the framework's alone.
    FrameworkManager other(
        [](const juce::String& code)
        {
            return code == "fr"
                       ? juce::String("language: [french]\ncountries: [fr]\n\"Widget\" = \"Bidule\"\n")
                       : juce::String();
        });

    other.setLanguage("fr");
    EXPECT_EQ(juce::translate("Widget"), "Bidule");
    EXPECT_EQ(juce::translate("Save"), utf8("Enregistrer"));
    EXPECT_EQ(juce::translate("Freeze"), "Freeze") << "no table of Kelo's comes in unasked";

    // The source has nothing for Italian, so "Widget" must lose its French translation while the
    // framework's Italian entries are installed.
    other.setLanguage("it");
    EXPECT_EQ(juce::translate("Widget"), "Widget");
    EXPECT_EQ(juce::translate("Save"), "Salva");

    // A second manager replaces the global mapping while the first one still exists, so "Widget"
    // is gone again.
    FrameworkManager frameworkOnly;
    frameworkOnly.setLanguage("fr");
    EXPECT_EQ(juce::translate("Widget"), "Widget");
    EXPECT_EQ(juce::translate("Save"), utf8("Enregistrer"));
}

// Only reduces a display language to a short code and does not ask whether a table exists: "de-DE"
// gives "de", which setLanguage then treats as unknown. Three-letter codes such as "fre" become
// "fr", and "FR" passes through unchanged.
TEST_F(Localisation, DisplayLanguagesMapToTableCodes)
{
    struct Case
    {
        const char* displayLanguage;
        const char* code;
    };
    const Case cases[] = {{"en-US", "en"}, {"fr-CA", "fr"}, {"fr", "fr"},        {"es-MX", "es"},
                          {"it-IT", "it"}, {"pt-BR", "pt"}, {"pt-PT", "pt"},     {"eng", "en"},
                          {"fre", "fr"},   {"spa", "es"},   {"por", "pt"},       {"ita", "it"},
                          {"FR", "FR"},    {"de-DE", "de"}, {"zh-Hans-CN", "zh"}};

    for (const auto& c : cases)
        EXPECT_EQ(FrameworkManager::languageCodeFor(c.displayLanguage), c.code) << c.displayLanguage;
}

#if JUCE_LINUX || JUCE_BSD
/** Sets all four locale variables (nullptr leaves one unset) and restores them afterwards. */
struct ScopedLocale
{
    ScopedLocale(const char* language, const char* all, const char* messages, const char* lang)
        : a("LANGUAGE", language), b("LC_ALL", all), c("LC_MESSAGES", messages), d("LANG", lang)
    {
    }
    // Each member holds one variable, so the settings last exactly as long as this object. It has
    // to be a named local: an unnamed temporary would restore the variables at the end of its own
    // statement.
    kelotest::ScopedEnvironment a, b, c, d;
};

// The rows fix the order of precedence. LC_ALL beats LC_MESSAGES, which beats LANG, and an empty
// value counts as unset. LANGUAGE comes before them with its first non-empty item, so ":it" gives
// "it", unless the locale is C or POSIX. The encoding and modifier are dropped, so
// "it_IT.UTF-8@euro" gives "it-IT".
TEST_F(Localisation, LinuxDisplayLanguageFollowsTheLocaleVariables)
{
    struct Case
    {
        const char *language, *all, *messages, *lang;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "fr_FR.UTF-8", "fr-FR"},
        {nullptr, nullptr, nullptr, "pt_BR.UTF-8", "pt-BR"},
        {nullptr, nullptr, nullptr, "it_IT.UTF-8@euro", "it-IT"},
        {nullptr, nullptr, nullptr, "es", "es"},
        {nullptr, "es_ES.UTF-8", "it_IT.UTF-8", "fr_FR.UTF-8", "es-ES"},
        {nullptr, nullptr, "it_IT.UTF-8", "fr_FR.UTF-8", "it-IT"},
        {nullptr, "", "", "fr_FR.UTF-8", "fr-FR"},
        {"pt_BR:en", nullptr, nullptr, "fr_FR.UTF-8", "pt-BR"},
        {":it", nullptr, nullptr, "fr_FR.UTF-8", "it"},
        {"", nullptr, nullptr, "fr_FR.UTF-8", "fr-FR"},
        // A C locale shows untranslated text, whatever LANGUAGE asks for.
        {"fr", nullptr, nullptr, "C", "en"},
        {"fr", "POSIX", nullptr, "de_DE.UTF-8", "en"},
        {nullptr, nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de-DE"},
    };

    for (const auto& c : cases)
    {
        const ScopedLocale locale(c.language, c.all, c.messages, c.lang);
        // In the failure message a dash marks an unset variable, which keeps it apart from one set
        // to an empty string.
        EXPECT_EQ(FrameworkManager::getDisplayLanguage(), c.expected)
            << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " "
            << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

// No test step calls setLanguage here: the constructor alone must read the locale, reduce it to a
// code and install the tables. "es_AR.UTF-8" leads to "es", and "de_DE.UTF-8", which has no table,
// to "en".
TEST_F(Localisation, SystemLanguageSelectsTheTablesAtConstruction)
{
    struct Case
    {
        const char* lang;
        const char* current;
        juce::String downloadText;
    };
    const Case cases[] = {{"fr_FR.UTF-8", "fr", utf8("page de téléchargement")},
                          {"pt_BR.UTF-8", "pt", utf8("página de download")},
                          {"es_AR.UTF-8", "es", utf8("página de descarga")},
                          {"de_DE.UTF-8", "en", "proceed to download page"}};

    for (const auto& c : cases)
    {
        // Must come before the manager, because the variables are read while the manager is being
        // constructed.
        const ScopedLocale locale(nullptr, nullptr, nullptr, c.lang);
        const ProductManager manager;
        EXPECT_EQ(manager.getCurrentLanguage(), c.current) << c.lang;
        EXPECT_EQ(juce::translate("proceed to download page"), c.downloadText) << c.lang;
    }

    // The framework alone installs its own longer text.
    const ScopedLocale locale(nullptr, nullptr, nullptr, "fr_CA.UTF-8");
    const FrameworkManager framework;
    EXPECT_EQ(juce::translate("proceed to download page"), utf8("visiter la page de téléchargement"));
}
#endif

// The inner block destroys the manager before the lookups. JUCE owns the installed mapping, so the
// Italian texts must remain, both the product's and the framework's.
TEST_F(Localisation, MappingsOutliveTheirManager)
{
    {
        ProductManager manager;
        manager.setLanguage("it");
    }
    EXPECT_EQ(juce::translate("Freeze"), "Blocca");
    EXPECT_EQ(juce::translate("Save"), "Salva");
}

// One thread switches languages while another keeps translating the same key. A framework text
// such as "visiter la page de téléchargement" is not among the accepted ones, so it would reveal
// that the framework's table was in force before the product's entries had joined it.
TEST_F(Localisation, ReadersNeverSeeAHalfInstalledTable)
{
    ProductManager manager;
    manager.setLanguage("en");

    // The product's text for each language; the framework's longer text would mean a table in force
    // without its product entries.
    std::set<juce::String> productTexts;
    for (const auto& info : tableInfos)
        productTexts.insert(juce::LocalisedStrings(tableText("product", info), false)
                                .getMappings()["proceed to download page"]);

    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    // Needs no lock: only the reader touches it while running, and the main thread looks at it
    // after join.
    std::vector<juce::String> unexpected;
    std::thread reader(
        [&]
        {
            while (!done.load())
            {
                const auto text = juce::translate("proceed to download page");
                // Stops collecting at ten texts so that a failure cannot grow the list without
                // limit.
                if (productTexts.count(text) == 0 && unexpected.size() < 10)
                    unexpected.push_back(text);
                ++reads;
            }
        });

    // Runs until there have been at least 400 switches and 1000 reads, so a reader thread that
    // starts late still overlaps with switching. The check on i below ends the loop if the reader
    // makes no progress.
    for (int i = 0; i < 400 || reads.load() < 1000; ++i)
    {
        manager.setLanguage(languageCodes[i % 5]);
        if (i > 100000)
            break;
    }
    // Must be set before join, or the reader would never leave its loop. Nothing between starting
    // the thread and joining it may return early, because destroying a joinable std::thread ends
    // the program.
    done = true;
    reader.join();

    EXPECT_TRUE(unexpected.empty()) << unexpected.front();
}

} // namespace
