/*
 * Holds the Russian and English wording of messages about reading and writing files, and puts
 * those messages together. FileTextFor looks a text up by its FileText value; FileTextWith fills
 * in its numbered places and word forms. FileProblem and FileProblemWith set the file's name and
 * line in front through ComposeFileProblem, the first for fixed texts with a detail at the end,
 * the second for texts with values inside. Words taken from a file go through QuotedFileText
 * before they are shown. The one shared state is a table built on the first lookup and unchanged
 * after it.
 */
#include "files/file_texts.h"

#include <array>
#include <new>
#include <stdexcept>
#include <utility>

#include "model/messages.h"
#include "platform/cp1251.h"
#include "platform/system_errors.h"

namespace tarv {
namespace {

// The count rests on PlaceNotFinite being the last enumerator of FileText. One added after it
// would have no place in the table, and looking it up would index past the end; a new value
// belongs before it, with its pair at the same position in kTexts.
constexpr std::size_t kTextCount = static_cast<std::size_t>(FileText::PlaceNotFinite) + 1;

using TextPair = std::pair<const char*, const char*>;

// The pairs are matched to FileText by position alone, Russian first, English second. Leaving a
// pair out still compiles: the later texts move up by one and the last value gets a null pair,
// which ends as an empty string. In a text, %1, %2 and so on stand for values by number, so the
// two languages may place them in a different order but must agree on what each number means. A
// group such as {%1:line|lines} holds the word forms for a count, two in English and three in
// Russian. Texts that end in a space or ": " are meant to be continued.
constexpr std::array<TextPair, kTextCount> kTexts = {{
    {"Не удалось прочитать файл ", "Cannot read file "},
    {"Не удалось записать файл ", "Cannot write file "},
    {"строка ", "line "},
    {"нет строки заголовка", "the header line is missing"},
    {"в строке заголовка должно быть три числа", "the header line needs three numbers"},
    {"ожидается количество записей (целое число)", "a count (a whole number) is expected"},
    {"в строке электрода должно быть не меньше 7 чисел",
     "an electrode line needs at least 7 numbers"},
    {"в строке профиля должно быть не меньше 5 чисел", "a profile line needs at least 5 numbers"},
    {"в строке измерения больше 70 значений", "a measurement line has more than 70 values"},
    {"в строке измерения нет номеров электродов", "a measurement line lacks its electrode columns"},
    {"файл закончился раньше, чем ожидалось", "the file ends too early"},
    {"слово окна ВП без номера окна от 1 до 48: ",
     "an IP window word without a window number 1..48: "},
    {"в файле нет данных для загрузки", "the file holds no data to load"},
    {"ожидаются столбцы a, b, m, n (или Spa.1, Spa.2, Spa.3, Spa.4), найдены: ",
     "expected the columns a, b, m, n (or Spa.1, Spa.2, Spa.3, Spa.4), found: "},
    {"Смещение должно быть числом", "The shift must be a number"},
    {"формат файла не распознан", "the file format is not recognised"},
    {"для этого типа файла и режима коммутации нет программы чтения",
     "no reader for this file type and switch mode"},
    {"этот тип файла не может быть записан", "this file type cannot be written"},
    {"данные противоречат друг другу: ", "the data contradict themselves: "},
    {"неизвестный тип установки: ", "unknown array type: "},
    {"ожидается число: ", "a number is expected: "},
    {"в строке данных не хватает чисел для этого типа установки",
     "the data line lacks a number its array type needs"},
    {"в строке общей установки должно быть 2, 3 или 4 электрода: ",
     "a general-array line needs 2, 3 or 4 electrodes: "},
    {"в строке рельефа должно быть два числа", "a relief line needs two numbers"},
    {"в заголовке нет столбцов положения электродов",
     "the header names no electrode position column"},
    {"измерение ссылается на несуществующий электрод: строка ",
     "a measurement refers to an electrode that does not exist: row "},
    {"в файле должно быть не меньше двух электродов", "the file needs at least two electrodes"},
    {"номер электрода не из списка электродов: ",
     "an electrode number the electrode list does not hold: "},
    {"координата начала профиля должна быть числом", "the start of line coordinate must be a number"},
    {"шаг электродов должен быть числом", "the electrode spacing must be a number"},
    {nullptr, nullptr},  // Utf16Text: the model's text, shared with the other readers
    {nullptr, nullptr},  // TooLarge: the platform's text for a file read whole
    {"в заголовке объявлено точек данных: %1, в файле найдено: %2",
     "the header declares %1 data {%1:point|points}, the file holds %2"},
    {"ни одна строка файла не задаёт положение электрода: загружать нечего",
     "no line of the file gives an electrode position: nothing to load"},
    {"Файл ", "File "},
    {"нет столбцов значений (%1): загружена только расстановка электродов",
     "no value columns (%1): loaded the layout only"},
    {"времена окон ВП меняются по файлу: взяты времена большинства строк (%2, строк: %1); "
     "строки, измеренные с другими временами (%3%4), сохраняют полную "
     "поляризуемость M без значений окон",
     "the IP window times change along the file: the survey takes those of most rows (%2, "
     "rows: %1); the rows measured with other times (%3%4) keep their total "
     "chargeability M without window values"},
    {"в строке заголовка Res2dInv ожидается %1, найдено: %2",
     "a Res2dInv header line holding %1 is expected, found: %2"},
    {"шаг электродов (одно положительное число)", "the unit electrode spacing (one positive number)"},
    {"тип установки (одно целое число от 1 до 11)", "the array type (one whole number 1 to 11)"},
    {"число точек данных (одно целое число)", "the number of data points (one whole number)"},
    {"одно целое число", "one whole number"},
    {"пропущено коротких строк (меньше %2 {%2:поля|полей|полей}): %1, первая из них - строка %3",
     "%1 short {%1:line|lines} (fewer than %2 {%2:field|fields}) skipped, the first is line %3"},
    {"в строке %1 {%1:байт|байта|байт}: строка записи не бывает длиннее %2 {%2:байта|байт|байт}",
     "the line holds %1 {%1:byte|bytes}: no record line is longer than %2 {%2:byte|bytes}"},
    {"в строке больше %1 {%1:байта|байт|байт}: строка записи не бывает длиннее %2 {%2:байта|байт|байт}",
     "the line holds more than %1 {%1:byte|bytes}: no record line is longer than %2 {%2:byte|bytes}"},
    {"файл пуст", "the file is empty"},
    {"в файле нет текста, только нулевые байты (их больше %1)",
     "the file holds no text, only zero bytes (more than %1 of them)"},
    {", найдено \"%1\"", ", found \"%1\""},
    {"ожидалась идентификация коммутатора, строка со словом \"brelvane\" или \"era\", найдено \"%1\"",
     "expected the switch's identification, a line holding \"brelvane\" or \"era\", found \"%1\""},
    {"ожидался заголовок файла данных МЭРИ-24, строка со словом \"МЭРИ\", найдено \"%1\"",
     "expected the title of a Mary-24 data file, a line holding \"МЭРИ\", found \"%1\""},
    {"Ничего не импортировано из файла %1: данные МЭРИ-24 дополняют строки открытого протокола, а в нём "
     "нет строк; сначала откройте или создайте протокол.",
     "Nothing was imported from the file %1: Mary-24 data complete the rows of the protocol open, and it has "
     "none; open or make the protocol first."},
    {"ожидались строки из четырёх номеров электродов A B M N, в %1 {%1:строке|строках|строках} нет ни одной; "
     "первая: \"%2\"",
     "expected lines of four electrode numbers A B M N, found none in %1 {%1:line|lines}; the first: \"%2\""},
    {"ожидалась строка \"# X Y Z\" перед списком электродов, в %1 {%1:строке|строках|строках} её нет; "
     "первая: \"%2\"",
     "expected the line \"# X Y Z\" ahead of the electrodes, found none in %1 {%1:line|lines}; the first: "
     "\"%2\""},
    {"в первых %1 {%1:байте|байтах|байтах} файла уже %2 {%2:точка|точки|точек} рельефа - больше, чем электродов "
     "в съёмке (%3), а файл продолжается: файл рельефа не бывает таким длинным",
     "its first %1 {%1:byte holds|bytes hold} %2 {%2:relief point|relief points}, more than the survey's %3 "
     "{%3:electrode|electrodes}, and the file goes on: no relief file is that long"},
    {"ожидались точки рельефа, строки из двух чисел x и z, в первых %1 {%1:строке|строках|строках} файла нет ни "
     "одной",
     "expected relief points, lines of two numbers x and z, found none in its first %1 {%1:line|lines}"},
    {"Коммутатор ZUDe64 нумерует электроды косы 1, 2, 3 ... по порядку, а электрод %1 "
     "имеет номер %2: записанный файл прочитается с другими электродами или не прочитается",
     "The ZUDe64 switch numbers the cable's electrodes 1, 2, 3 ... in their order, but "
     "electrode %1 has the number %2: the file written reads back on other electrodes or "
     "not at all"},
    {"Режим коммутации сменён на \"%1\": файлы этого формата читаются в нём",
     "The switch mode is changed to \"%1\": files of this format are read in it"},
    {"в файле заданы не все времена окон ВП; приняты: %1",
     "the file does not give every IP window time; assumed: %1"},
    {"мс", "ms"},
    {"%1, строк: %2 начиная со строки %3", "%1, rows: %2 from line %3"},
    {"окна по %1 мс, первое с %2 мс", "windows %1 ms wide, the first from %2 ms"},
    {"строк: %1; ", "rows: %1; "},
    {"в заголовке нет нужного столбца положения электрода; не распознаны слова: ",
     "the header lacks an electrode position column it needs; words not recognised: "},
    {"Коммутатор ZUDe64 нумерует электроды косы 1…%1 по порядку, а электрод %2 имеет номер "
     "%3: файл прочитался бы с другими электродами. Перенумеровать косу 1…%1 и записать файл? "
     "(Нет: файл не записывается)",
     "The ZUDe64 switch numbers the cable's electrodes 1…%1 in their order, but electrode %2 "
     "has the number %3: the file would read back on other electrodes. Number the cable 1…%1 "
     "and write the file? (No: nothing is written)"},
    {"строка %1 прочиталась бы из файла с другими электродами",
     "row %1 would read back from the file on other electrodes"},
    {"В режиме коммутации \"%1\" в файл протокола Brelvane записываются только электроды M и N: "
     "файл не прочитается как этот протокол. Записать файл? (Нет: файл не записывается)",
     "In the switch mode \"%1\" the Brelvane protocol file holds the electrodes M and N only: the "
     "file will not read back as this protocol. Write the file? (No: nothing is written)"},
    {"Строка протокола %1 (A B M N: %2) прочиталась бы из файла протокола Brelvane как %3%4. "
     "Записать файл? (Нет: файл не записывается)",
     "Protocol row %1 (A B M N: %2) would read back from the Brelvane protocol file as %3%4. "
     "Write the file? (No: nothing is written)"},
    {": два электрода имеют номер %1 (%2), а файл различает электроды только по номерам",
     ": two electrodes have the number %1 (%2), and the file tells electrodes apart by their numbers alone"},
    {"%1: положения электродов хранятся в нём только %2; у %3 из %4 {%4:записываемой строки|записываемых "
     "строк|записываемых строк} электроды %5; первая - строка протокола %6.",
     "%1: it keeps the electrodes' places only %2; %3 of the %4 {%4:row|rows} to be written {%3:has|have} "
     "electrodes %5; the first is protocol row %6."},
    {"вдоль одной линии на поверхности (x)", "along one line on the surface (x)"},
    {"в одной вертикальной плоскости (x и глубина)", "in one vertical plane (x and depth)"},
    {"не на одной линии (у них разные y)", "off one line (their y differ)"},
    {"под поверхностью (глубина не 0)", "below the surface (a depth other than 0)"},
    {" и ", " and "},
    {"Файл программы Tarv (%1)", "The Tarv file (%1)"},
    {"Файл программы Res2dInv", "The Res2dInv file"},
    {"Файл 2-D ВП (.ip2)", "The 2-D IP file (.ip2)"},
    {"Файл 1-D ВП (.qlf)", "The 1-D IP file (.qlf)"},
    {"Файл %1 не записан: ни в одной строке нет измеренных значений (U/I), а в этот файл "
     "записываются только измерения.",
     "The file %1 was not written: no row holds a measured value (U/I), and this file holds "
     "measurements only."},
    {"Файл %1 не записан: нет строк, отмеченных для измерения, а в файл протокола Brelvane "
     "записываются только они.",
     "The file %1 was not written: no row is selected for measuring, and the Brelvane protocol "
     "file holds those rows only."},
    {"Файл %1 не записан: в протоколе нет строк.", "The file %1 was not written: the protocol has no rows."},
    {"Файл %1 не записан: все строки пропущены по отметкам «Не записывать ошибки», «Не записывать "
     "выделенные» и «Записывать только показанные графики».",
     "The file %1 was not written: every row is passed over by the choices \"Dont write error\", "
     "\"Dont write selected\" and \"Write only displayed graphics\"."},
    {"Нет строк установки «%1»: файл TarvIP1d не записывается.",
     "No row of the array \"%1\": no TarvIP1d file is written."},
    {"Ни в одной строке установки «%1» нет измеренного значения ρк: файл TarvIP1d не записывается.",
     "No row of the array \"%1\" holds a measured apparent resistivity: no TarvIP1d file is written."},
    {"строка протокола %1: нет электрода %2, а в протоколе коммутатора для отсутствующего электрода значения нет",
     "protocol row %1 has no electrode %2, and the switch protocol has no value for an absent one"},
    {"строка протокола %1: её электрод %2 (номер %3) — выносной электрод вне косы (x = %4): коммутатор не "
     "может его переключить",
     "protocol row %1: its electrode %2 (number %3) is a remote electrode off the cable (x = %4), which the "
     "switch cannot switch"},
    {" %1 {%1:строка прочитается|строки прочитаются|строк прочитаются} из файла с другим коэффициентом "
     "установки K и другим ρк.",
     " %1 {%1:row reads|rows read} back from the file with another geometric factor K and another apparent "
     "resistivity."},
    {" %1 {%1:строка не записывается|строки не записываются|строк не записываются}: при положениях "
     "{%1:её|их|их} электродов в файле K бесконечен или не определён, и инверсия не может {%1:её|их|их} "
     "использовать; первая - строка протокола %2.",
     " %1 {%1:row is|rows are} left out: at the places of {%1:its|their} electrodes in the file K is "
     "infinite or undefined, and no inversion can use {%1:it|them}; the first is protocol row %2."},
    {" %1 {%1:строка не записывается|строки не записываются|строк не записываются}: при положениях "
     "{%1:её|их|их} электродов в файле K бесконечен или не определён, и инверсия не может {%1:её|их|их} "
     "использовать; первая из них - та же строка протокола.",
     " %1 {%1:row is|rows are} left out: at the places of {%1:its|their} electrodes in the file K is "
     "infinite or undefined, and no inversion can use {%1:it|them}; the first of them is that same protocol row."},
    {" В файл вошло бы %1 из %2 {%2:строки|строк|строк}. Записать файл? (Нет: файл не записывается)",
     " The file would hold %1 of the %2 {%2:row|rows}. Write the file? (No: nothing is written)"},
    {"Файл %1 не записан: положения электродов хранятся в нём только %2, а при этих положениях K "
     "каждой его строки (%3) бесконечен или не определён: инверсия не смогла бы {%3:её|их|их} "
     "использовать.",
     "The file %1 was not written: it keeps the electrodes' places only %2, and at those places K of "
     "each of its rows (%3) is infinite or undefined: no inversion could use {%3:it|them}."},
    {"%1: в каждой его строке записывается поляризуемость (ηк), и инверсия принимает её за измеренную; у %2 "
     "из %3 {%3:записываемой строки|записываемых строк|записываемых строк} поляризуемости нет; первая - строка "
     "протокола %4. Записать файл без {%2:этой строки|этих строк|этих строк} (в него вошло бы %5 из %3 "
     "{%3:строки|строк|строк})? (Нет: файл не записывается)",
     "%1: each of its lines holds a chargeability (eta), which an inversion takes as measured; %2 of the %3 "
     "{%3:row|rows} to be written {%2:has|have} none; the first is protocol row %4. Write the file without "
     "{%2:that row|those rows} (it would hold %5 of the %3 {%3:row|rows})? (No: nothing is written)"},
    {"%1: в него записываются только измеренные строки (с U/I); у %2 из %3 {%3:строки|строк|строк} U/I нет; "
     "первая - строка протокола %4. Записать файл без {%2:этой строки|этих строк|этих строк} (в него вошло бы %5 "
     "из %3 {%3:строки|строк|строк})? (Нет: файл не записывается)",
     "%1: it holds measured rows only (with a U/I); %2 of the %3 {%3:row|rows} {%2:has|have} none; the first is "
     "protocol row %4. Write the file without {%2:that row|those rows} (it would hold %5 of the %3 "
     "{%3:row|rows})? (No: nothing is written)"},
    {"Ни одно зондирование установки «%1» не получило значения ρк%2: файл TarvIP1d не записывается.",
     "No sounding of the array \"%1\" gets an apparent resistivity%2: no TarvIP1d file is written."},
    {" (при отметке «Пересчитывать в четырехэлектродную» точка получает значение только из прямого и "
     "обратного измерений вместе)",
     " (with \"Transform to symmetric\" ticked a point gets one only from a forward and a reverse reading "
     "together)"},
    {"Ничего не импортировано из файла %1: в нём нет ни одной записи.",
     "Nothing was imported from the file %1: it holds no record."},
    {"Ничего не импортировано из файла %1: ни одна из его записей (%2) не дала значений строкам протокола:",
     "Nothing was imported from the file %1: none of its %2 {%2:record|records} gave a protocol row its "
     "values:"},
    {"Файл %1: значения строкам протокола дали %2 из %3 {%3:записи|записей|записей}.",
     "From the file %1, %2 of the %3 {%3:record|records} gave protocol rows their values."},
    {" Пропущено: %1:", " Passed over: %1:"},
    {"Ничего не импортировано из файла %1: номера электродов коммутатора размещаются по шагу электродов, а в поле "
     "«Расстояние между электродами, м» не число: «%2».",
     "Nothing was imported from the file %1: the switch's electrode numbers are placed by the electrode spacing, "
     "and the box \"Spacing, m\" holds no number: \"%2\"."},
    {"%1 — метода %2, его импорт не принимает (принимаются методы 3 и 4)",
     "%1 of method %2, which the import does not take (it takes methods 3 and 4)"},
    {"%1 — слишком короткие, их нельзя прочитать; первая - строка %2",
     "%1 {%1:line|lines} too short to be read, the first is line %2"},
    {"%1 — из других сетов измерений, а не из выбранного (%2)",
     "%1 of other measurement sets than the one chosen (%2)"},
    {"%1 — с электродами (A B M N), которых нет ни в одной строке протокола, первая: %2",
     "%1 {%1:record|records} with electrodes (A B M N) that no protocol row has, the first %2"},
    {"%1 — с номером измерения, которого нет среди строк протокола, первая: %2",
     "%1 {%1:record|records} with a measurement number that no protocol row has, the first %2"},
    {"%1 — для строки, которой значения дала и более поздняя запись (в строке она)",
     "%1 {%1:record|records} for a row that a later record also gave its values (the later one holds)"},
    {"%1 — с электродом, который нельзя разместить в новом наборе данных (не число)",
     "%1 {%1:record|records} with an electrode the new data set cannot place (no number)"},
    {"%1 {%1:строка не получила|строки не получили|строк не получили} напряжения: в "
     "{%1:записи|записях|записях} его нет (OUT OF RANGE).",
     "%1 {%1:row|rows} got no voltage: the {%1:record holds|records hold} none (OUT OF RANGE)."},
    {"Выгруженные записи сохранены в файле %1, и в коммутаторе они тоже остались.",
     "The downloaded records are kept in the file %1, and the switch keeps them too."},
    {"Записи остаются в файле %1.", "The records stay in the file %1."},
    {"положения электродов, по модулю не меньше %2, прочитаны как отсутствующие (удалённые) "
     "электроды: %1, первое из них - в строке %3",
     "%1 electrode {%1:position|positions} of %2 or more in size read as absent (remote) electrodes, "
     "the first in line %3"},
    {"удалённый электрод %1: его координата Z (%2) не учтена в коэффициенте установки, электрод "
     "взят на поверхности",
     "the remote electrode %1: its Z location (%2) takes no part in the geometric factor; it is "
     "taken on the surface"},
    {"кажущиеся сопротивления файла вычислены для удалённых электродов в бесконечности (Approximate "
     "Geometric factor used): U/I взято как каждое из них, делённое на коэффициент такой установки (из %1 "
     "первой точки данных получено U/I = %2), а показываемое ρк - это U/I, умноженное на K с удалёнными "
     "электродами там, где их помещает файл, а не ρк файла",
     "the file's apparent resistivities were computed with the remote electrodes at infinity (Approximate "
     "Geometric factor used): U/I is taken as each of them over the factor of that array (%1 of the first "
     "data point gives U/I %2), and the apparent resistivity shown is U/I times K of the remote electrodes "
     "where the file places them, not the file's"},
    {"%1: в нём нельзя отметить удалённые электроды, которые стоят вне линии (%2); они есть у %3 из %4 "
     "{%4:записываемой строки|записываемых строк|записываемых строк}, первая - строка протокола %5. Из файла "
     "эти электроды прочитались бы как электроды линии, а строки - как другие установки, в другом месте "
     "псевдоразреза. Записать файл? (Нет: файл не записывается)",
     "%1: it cannot mark the remote electrodes that stand off the line (%2); %3 of the %4 {%4:row|rows} "
     "to be written {%3:has|have} them, the first is protocol row %5. From the file these electrodes would "
     "read back as electrodes of the line, and the rows as other arrays, placed elsewhere in the "
     "pseudosection. Write the file? (No: nothing is written)"},
    {"в строке %1 {%1:поле|поля|полей} - меньше, чем %2 {%2:столбец|столбца|столбцов} строки заголовка: значения "
     "строки нельзя сопоставить столбцам",
     "the line holds %1 {%1:field|fields}, fewer than the %2 {%2:column|columns} of the header line: its values "
     "cannot be matched to the columns"},
    {"в строке %1 {%1:поле|поля|полей} - больше, чем %2 {%2:слово|слова|слов} в строке заголовка: значения "
     "строки нельзя сопоставить столбцам",
     "the line holds %1 {%1:field|fields}, more than the %2 {%2:word|words} of the header line: its values "
     "cannot be matched to the columns"},
    {"поле под словом заголовка \"%1\" - не число: \"%2\"", "the field under the header's word \"%1\" is no number: \"%2\""},
    {"после раздела рельефа, строки которого - точки из двух чисел (x и высота), в строке %1 {%1:поле|поля|полей}: "
     "строки измерений стоят до раздела рельефа",
     "the line holds %1 {%1:field|fields} after the topography section, whose lines are relief points of two "
     "numbers (x and elevation): the measurement rows stand before that section"},
    {"в строке - запись сверх %1 {%1:записи|записей|записей}, объявленных в файле в строке %2",
     "the line holds one record more than the %1 {%1:record|records} the file declares on line %2"},
    {"в строке %1 {%1:число|числа|чисел}, а ожидается %2 (%3)",
     "the line holds %1 {%1:number|numbers} where %2 {%2:is|are} expected (%3)"},
    {"не меньше %1", "at least %1"},
    {"номера электродов A B M N", "the electrode numbers A B M N"},
    {"x и высота точки рельефа", "the x and elevation of a relief point"},
    {"номер электрода и его x", "the electrode's number and its x"},
    {"номер строки и номера электродов A B M N", "the row's number and the electrode numbers A B M N"},
    {"места электродов и значения измерения", "the electrodes' places and the values of a measurement"},
    {"Уже есть файл %1, но записываемые строки нельзя добавить к нему в его же столбцах: %2. Заменить файл? "
     "(Нет: файл не записывается)",
     "The file %1 is there already, but the rows to be written cannot be added to it in its own columns: %2. "
     "Replace the file? (No: nothing is written)"},
    {"его первая строка - не заголовок файла программы Tarv (\"%1\")",
     "its first line is no header of a Tarv file (\"%1\")"},
    {"его столбцы положений электродов (%1) - другого типа съёмки, чем у записываемых строк (%2)",
     "its columns of electrode places (%1) are of another survey type than the rows' (%2)"},
    {"в нём есть столбец поляризуемости (eta_a), а у записываемых строк поляризуемости нет",
     "it has a column of chargeabilities (eta_a), and the rows to be written have none"},
    {"у записываемых строк есть поляризуемость (ηк), а столбца для неё (eta_a) в нём нет",
     "the rows to be written have chargeabilities (eta), and it has no column for them (eta_a)"},
    {"у %1 из %2 {%2:записываемой строки|записываемых строк|записываемых строк} есть удалённые электроды вне "
     "линии (%3), а столбцов, которые их отмечают (c1remote c2remote p1remote p2remote), в нём нет",
     "%1 of the %2 {%2:row|rows} to be written {%1:has|have} remote electrodes off the line (%3), and it has "
     "no columns to mark them (c1remote c2remote p1remote p2remote)"},
    {"его столбец tres - расчётные U/I плана, а у записываемых строк есть измеренные U/I",
     "its column tres holds the computed U/I of a plan, and the rows to be written have measured U/I"},
    {"он не читается (%1)", "it does not read as it stands (%1)"},
    {"%1 = %2 — такое значение файл не может хранить: %3", "%1 = %2, a value the file cannot hold: %3"},
    {"это бесконечность или не число", "it is infinite or not a number"},
    {"файл хранит его умноженным на %1, а это больше наибольшего числа",
     "the file holds it times %1, beyond the largest number"},
    {"программа чтения файла приняла бы его за отсутствующее значение",
     "the file's reader would take it for an absent value"},
    {"программа чтения файла получила бы из него число больше наибольшего",
     "the file's reader would make a number beyond the largest of it"},
    {"программа чтения файла прочла бы его как %1", "the file's reader would read it back as %1"},
    {"файл хранит его умноженным на U/I / 100, а U/I этой строки равно 0",
     "the file holds it times U/I / 100, and the row's U/I is 0"},
    {"%2 (строка протокола %1)", "the %2 of protocol row %1"},
    {"%2 (электрод %1)", "the %2 of electrode %1"},
    {"%2 (зондирование %1)", "the %2 of sounding %1"},
    {"%2 (столбец %1)", "the %2 of column %1"},
    {"время окна ВП %1", "the time of IP window %1"},
    {"сопротивление U/I", "resistance U/I"},
    {"ρк", "apparent resistivity"},
    {"поляризуемость", "chargeability"},
    {"значение окна ВП %1", "value of IP window %1"},
    {"вес", "weight"},
    {"напряжение U", "voltage U"},
    {"ток", "current"},
    {"ПС", "self-potential"},
    {"сопротивление линии", "line resistance"},
    {"столбец %1", "column %1"},
    {"глубина", "depth"},
    {"отметка рельефа", "elevation"},
    {"номер", "number"},
    {"поле %1", "field %1"},
    {"положение", "position"},
    {"место электрода - не конечное число, электрод там стоять не может: ",
     "an electrode's place is not a finite number, no electrode can stand there: "},
}};

}  // namespace

// Gives a reference into a table that lives until the program ends, so callers may keep it without
// copying, whatever texts are looked up later. `id` is used as an index without a check and must
// be an enumerator that the table covers; the language is checked, and a wrong one throws.
const std::string& FileTextFor(FileText id, int language) {
  // Built by the first call that gets here. Initialisation of a local static is guarded by the
  // language, so two threads making the first call at once still build it one time. If building
  // throws, for instance for lack of memory, the next call tries again.
  static const auto table = [] {
    std::array<std::array<std::string, 2>, kTextCount> t;
    for (std::size_t i = 0; i < kTextCount; ++i) {
      // Making a std::string from a null pointer is undefined, so pairs without texts are passed
      // over and stay empty until the lines below fill them. The test looks at the Russian half
      // alone: a pair must have both halves or neither.
      if (kTexts[i].first != nullptr) t[i] = {kTexts[i].first, kTexts[i].second};
    }
    // These two texts belong to other modules and are taken from there, so that the wording stays
    // the same wherever it is shown. They are put in after the loop, at the places that hold null
    // pairs in kTexts. A further shared text needs both: a null pair at its position and an
    // assignment here, without which it would come out as an empty message.
    t[static_cast<std::size_t>(FileText::Utf16Text)] = {Utf16TextRefusal(0), Utf16TextRefusal(1)};
    t[static_cast<std::size_t>(FileText::TooLarge)] = {std::string(kFileTooLargeRussian),
                                                        std::string(kFileTooLargeEnglish)};
    return t;
  }();
  // The test must come before the index below: converted to std::size_t, -1 becomes a huge number
  // and would read far outside the two strings of a row. The exception carries the value received,
  // for example "message language must be 0 or 1, got 2".
  if (language < 0 || language > 1) {
    throw std::out_of_range("message language must be 0 or 1, got " + std::to_string(language));
  }
  return table[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

// The language is asked for at each call and not kept here, so a message made after a change of
// language comes out in the new one. Messages already put together stay as they were.
const std::string& FileTextFor(FileText id) { return FileTextFor(id, MessageLanguage()); }

namespace {

std::string ComposeFileProblem(FileText prefix, const std::filesystem::path& file,
                               std::size_t line, std::string_view text) {
  // A copy on purpose: FileTextFor returns a reference to the shared table, and the appending
  // below must not touch that.
  std::string s = FileTextFor(prefix);
  s += file.filename().string();
  s += ": ";
  // Lines are counted from 1, so 0 is free to mean that the problem concerns the file as a whole;
  // the line part is then left out, as in "Cannot read file a.csv: the file is empty".
  if (line > 0) {
    s += FileTextFor(FileText::Line);
    s += std::to_string(line);
    s += ": ";
  }
  s += text;
  return s;
}

}  // namespace

// For problems whose text has no numbered places. The text is used just as the table has it, so
// one with %1 or a {%1:...} group would show these marks to the user; such texts go through
// FileProblemWith.
std::string FileProblem(FileText prefix, const std::filesystem::path& file, std::size_t line,
                        FileText problem, std::string_view detail) {
  std::string s = ComposeFileProblem(prefix, file, line, FileTextFor(problem));
  // Added directly after the text with no separator, which is why the texts that take a detail end
  // in ": ". "unknown array type: " with the detail "99" gives "unknown array type: 99". The
  // detail is not searched for %1 or braces, so words from a file may hold such characters and
  // come out unchanged.
  s += detail;
  return s;
}

std::string PlaceNotFiniteProblem(const std::filesystem::path& file, std::size_t line, std::string_view word) {
  return FileProblem(FileText::CannotRead, file, line, FileText::PlaceNotFinite, "\"" + QuotedFileText(word) + "\"");
}

// Makes bytes from a file fit to show in a message. They are taken as Windows-1251; a run of
// unprintable ones, however long, becomes a single "?", and the text stops after kMaxQuotedChars
// characters with "..." behind it. The bytes "A\0\0B\t" come out as "A?B?". UTF-8 text is read as
// Windows-1251 too: the two bytes D0 9F of one Cyrillic letter become the letter for D0 followed
// by "?". Empty input gives an empty result.
std::string QuotedFileText(std::string_view bytes) {
  std::string kept;  // Windows-1251: one byte a character
  // Set when a character was refused, not when the limit is reached. A text of exactly
  // kMaxQuotedChars printable characters is therefore shown whole, without "..." after it.
  bool full = false;
  // The single way into `kept` while the limit holds, for the "?" marks as well as for the
  // characters, so a mark uses up one place like a letter does. A result of false tells the caller
  // that there is no room and the loop can end.
  const auto put = [&](char c) {
    if (kept.size() == kMaxQuotedChars) {
      full = true;
      return false;
    }
    kept += c;
    return true;
  };
  bool gap = false;
  for (const char ch : bytes) {
    // Plain char may be signed, and then the Cyrillic bytes would be negative and fail every
    // comparison with 0xC0 and the other high values.
    const auto c = static_cast<unsigned char>(ch);
    // ASCII without its controls, the Cyrillic letters (Ё and ё too) and №.
    const bool printable = (c >= 0x20 && c < 0x7F) || c >= 0xC0 || c == 0xA8 || c == 0xB8 || c == 0xB9;
    if (!printable) {
      // The mark is not written yet, just remembered. Further unprintable bytes set the same flag
      // again, and this is how a run of them shrinks to one "?".
      gap = true;
      continue;
    }
    // The pending mark goes in ahead of the character that ends the run. If it takes the last free
    // place, the character itself is refused by the next put and the text ends in "?...".
    if (gap && !put('?')) break;
    gap = false;
    if (!put(ch)) break;
  }
  // A run at the very end has no character after it to bring its mark in, so it is added here. If
  // `kept` is just full by then, the refused mark sets `full`, and the reader sees "..." as the
  // sign that something followed.
  if (gap && !full) put('?');
  // Added past the limit, so the result can be three characters longer than kMaxQuotedChars. A
  // caller that reserves space for it has to allow for that.
  if (full) kept += "...";
  // Converted last, while one byte is still one character up to this point. The limit thus counts
  // characters, and the cut cannot fall inside a UTF-8 sequence. The returned string can hold more
  // bytes than the limit, since a Cyrillic letter takes two in UTF-8.
  return Cp1251ToUtf8(kept);
}

// Puts a failure message from the platform layer under one of this table's prefixes. Such a
// message may already open with the action and the path, and joined as it is it would name the
// file twice. That opening is taken off and the reason kept: what follows it, say "access denied",
// comes out with the prefix "Cannot write file " and the path d/out.txt as "Cannot write file
// out.txt: access denied". A message with another opening is kept whole.
std::string FileFailureText(FileText prefix, const std::filesystem::path& path, const std::string& message) {
  // A view into `message`, which outlives it here; taking the opening off moves the start of the
  // view and leaves the caller's string alone.
  std::string_view reason = message;
  for (FileAction a : {FileAction::Open, FileAction::Read, FileAction::Write, FileAction::Create,
                       FileAction::Replace, FileAction::SetPermissions}) {
    // The opening is recognised by composing it anew for the same path and comparing the text. It
    // is found only if `message` was worded by FileActionText in the same way; the ": " is part of
    // the comparison, so the separator goes with it. A new FileAction has to be added to the list
    // above, or its opening stays in the message.
    const std::string own = FileActionText(a, path) + ": ";
    if (reason.starts_with(own)) {
      reason.remove_prefix(own.size());
      // One opening is removed at most; the rest of the reason is kept even if it resembles
      // another action.
      break;
    }
  }
  return FileTextFor(prefix) + path.filename().string() + ": " + std::string(reason);
}

std::string ReadExceptionProblem(const std::filesystem::path& file, const std::exception& e) {
  // A size worked out from the file beyond what a table can hold is one too.
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr || dynamic_cast<const std::length_error*>(&e) != nullptr) {
    return FileProblem(FileText::CannotRead, file, 0, FileText::TooLarge);
  }
  // Other exceptions are shown as a problem of the data, with what() added as it stands. Its
  // wording is neither translated nor quoted, so a reader that throws should put text there that a
  // user can read.
  return FileProblem(FileText::CannotRead, file, 0, FileText::BadSurvey, e.what());
}

std::string FileTextWith(FileText id, std::initializer_list<std::string> values) {
  // The language goes along a second time because the word forms depend on it: a Russian group has
  // three forms and an English one two, so it must be the language in which the text was looked
  // up.
  return WithCounts(FileTextFor(id), values, MessageLanguage());
}

// The counterpart of FileProblem for texts with numbered places; it takes no detail, since
// whatever varies is among the values.
std::string FileProblemWith(FileText prefix, const std::filesystem::path& file, std::size_t line,
                            FileText problem, std::initializer_list<std::string> values) {
  // The values are filled in before the file's name is joined on. In the other order a name that
  // happens to hold "%1" or braces would be taken for a place to fill.
  return ComposeFileProblem(prefix, file, line, FileTextWith(problem, values));
}

}  // namespace tarv
