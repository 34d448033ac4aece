/*
 * Saves a text through CSaveFile, turning a CFileException from opening, writing or closing into
 * false and a message after aborting the save.
 */
#include "discovery/model/list_file_writer.h"

#include "platform/file_exception.h"
#include "platform/save_file.h"

bool CListFileWriter::Write(const std::string& path, const std::string& text, std::string* error) {
    platform::CSaveFile file;
    try {
        file.Open(path);
        file.Write(text.data(), text.size());
        file.Close();
    } catch (const platform::CFileException& failure) {
        file.Abort();
        *error = failure.GetErrorMessage();
        return false;
    }
    return true;
}
