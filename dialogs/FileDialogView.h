#pragma once

class QFileDialog;

namespace korimba {

// Makes Qt's file dialog read as the rest of the program, whatever the
// user's locale: dates and sizes in Japanese and folders named by Qt's
// Japanese catalogue (the names of file types follow the default locale,
// which LoadQtTranslations sets), and the size, type and date columns as
// wide as what the starting folder shows once it is listed. Call before
// the dialog runs.
void ShowFilesInJapanese(QFileDialog& dialog);

}  // namespace korimba
