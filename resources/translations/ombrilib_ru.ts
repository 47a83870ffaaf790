<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Выбор цвета</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Каналы</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Наложение, если</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Этот слой</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Нижележащий слой</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>HINT_PassThrough</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Пропустить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Слои группы смешиваются с нижними слоями так, будто они не в группе.</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>HINT_Normal</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Обычный&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показывает слой как есть; нижние слои видны только там, где он прозрачен.</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Растворение</translation>
    </message>
    <message>
        <source>HINT_Dissolve</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Растворение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Заменяет случайные пиксели слоя пикселями нижних слоёв — тем больше, чем ниже непрозрачность.</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Замена тёмным</translation>
    </message>
    <message>
        <source>HINT_Darken</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Замена тёмным&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Оставляет, канал за каналом, более тёмное из слоя и нижних слоёв.</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Умножение</translation>
    </message>
    <message>
        <source>HINT_Multiply</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Умножение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Перемножает слой с нижними слоями: результат всегда темнее, белый ничего не меняет.</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Затемнение основы</translation>
    </message>
    <message>
        <source>HINT_ColorBurn</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Затемнение основы&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Затемняет нижние слои по цвету слоя и повышает их контраст; белый ничего не меняет.</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Замена светлым</translation>
    </message>
    <message>
        <source>HINT_Lighten</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Замена светлым&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Оставляет, канал за каналом, более светлое из слоя и нижних слоёв.</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Экран</translation>
    </message>
    <message>
        <source>HINT_Screen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Экран&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Перемножает инвертированные цвета: результат всегда светлее, чёрный ничего не меняет.</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Осветление основы</translation>
    </message>
    <message>
        <source>HINT_ColorDodge</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Осветление основы&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Осветляет нижние слои по цвету слоя и снижает их контраст; чёрный ничего не меняет.</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Линейный осветлитель</translation>
    </message>
    <message>
        <source>HINT_LinearDodge</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Линейный осветлитель&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Складывает слой с нижними слоями, осветляя их; чёрный ничего не меняет.</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Перекрытие</translation>
    </message>
    <message>
        <source>HINT_Overlay</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Перекрытие&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Умножает или осветляет экраном в зависимости от нижних слоёв: их света и тени сохраняются, а цвета слоя подмешиваются.</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Мягкий свет</translation>
    </message>
    <message>
        <source>HINT_SoftLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Мягкий свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Мягко затемняет или осветляет в зависимости от слоя: светлее среднего серого — осветляет, темнее — затемняет.</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Жёсткий свет</translation>
    </message>
    <message>
        <source>HINT_HardLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Жёсткий свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Умножает или осветляет экраном в зависимости от слоя, будто на нижние слои падает резкий свет.</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Разница</translation>
    </message>
    <message>
        <source>HINT_Difference</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Разница&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Вычитает более тёмное из двух из более светлого: одинаковые области становятся чёрными.</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Исключение</translation>
    </message>
    <message>
        <source>HINT_Exclusion</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Исключение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Как «Разница», но с меньшим контрастом: средний серый остаётся серым.</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Вычитание</translation>
    </message>
    <message>
        <source>HINT_Subtract</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Вычитание&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Вычитает слой из нижних слоёв: результат темнее.</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Деление</translation>
    </message>
    <message>
        <source>HINT_Divide</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Деление&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Делит нижние слои на слой: результат светлее.</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Открыть изображение</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Выполнить</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Пакетная обработка</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Поделиться</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Открыть изображение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает изображение для обработки. Щелчок правой кнопкой мыши по ней показывает список недавних файлов.&lt;br&gt;Изображение можно также перетащить в рабочую область программы.</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Сохранить как&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает окно &lt;b&gt;Сохранить как&lt;/b&gt; для сохранения обработанного изображения.</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Печать&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает окно &lt;b&gt;Печать&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Справка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Файлы справки копируются на компьютер при установке программы.&lt;br&gt;Нажмите эту кнопку, чтобы открыть справку программы. Горячая клавиша — &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;О программе&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает окно &lt;b&gt;О программе&lt;/b&gt; с версией программы, сведениями об авторских правах и адресом её веб-сайта.</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Применить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка применяет результат к изображению и закрывает модуль.</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Настройки&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает окно &lt;b&gt;Настройки&lt;/b&gt; для изменения параметров программы.</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Выполнить &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка запускает обработку изображения с текущими настройками. &lt;br&gt;Если вы изменили параметры, нажмите кнопку ещё раз, чтобы обработать изображение с новыми настройками.</translation>
    </message>
    <message>
        <source>HINT_Cancel</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Отмена&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Нажмите кнопку, чтобы закрыть модуль без сохранения изменений.</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Отменить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка отменяет последнее действие. Можно отменить несколько действий подряд.</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Повторить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка возвращает последнее отменённое действие. Можно вернуть несколько действий подряд.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Пакетная обработка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает окно &lt;b&gt;Пакетная обработка&lt;/b&gt; для автоматической обработки серии изображений.</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Поделиться&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка позволяет публиковать снимки из программы в социальных сетях.</translation>
    </message>
</context>
<context>
    <name>CropEditor</name>
    <message>
        <source>Shield Color</source>
        <translation>Цвет шторки</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Цвет шторки&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Цвет, которым закрыта часть фотографии за пределами рамки кадрирования. Щёлкните по образцу, чтобы выбрать другой цвет; &lt;b&gt;Непрозрачность&lt;/b&gt; задаёт, насколько плотно он закрывает.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Непрозрачность:</translation>
    </message>
</context>
<context>
    <name>CropToolUI</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Invalid size for crop operation.</source>
        <translation>Недопустимый размер для кадрирования.</translation>
    </message>
    <message>
        <source>Crop area outside of source rectangle.</source>
        <translation>Область кадрирования выходит за пределы изображения.</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation>Без ограничений</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Свои</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Исходные</translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation>Пиксели</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>Дюймы</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Сантиметры</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Пропорции</translation>
    </message>
    <message>
        <source>Fix size</source>
        <translation>Фикс. размер</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Фон</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Слой %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>копия</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Группа %1</translation>
    </message>
    <message>
        <source>Snapshot %1</source>
        <translation>Снимок %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>No layer selected</source>
        <translation>Слой не выбран</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Выбрано больше одного слоя</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Данные слоя не растровые</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Слой недоступен</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Все данные слоя заблокированы</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Рабочая область не задана</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Рабочая область занята операцией</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Кадрирование&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Обрезает края фотографии. Перетащите рамку на изображении или введите её размер на панели кадрирования, при желании выберите фиксированные пропорции, затем нажмите &lt;b&gt;OK&lt;/b&gt;, чтобы обрезать, или &lt;b&gt;Отмена&lt;/b&gt;, чтобы оставить фотографию как была.</translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Рука&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Перемещает изображение в окне: перетащите его, чтобы увидеть другие части. Двойной щелчок по кнопке вписывает всё изображение в окно.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Масштаб&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по изображению, чтобы увеличить его, или обведите рамкой увеличиваемую часть. Щелчок с нажатой клавишей &lt;b&gt;Alt&lt;/b&gt; уменьшает масштаб. Двойной щелчок по кнопке показывает изображение в исходном масштабе.</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Image types</source>
        <translation>Изображения</translation>
    </message>
    <message>
        <source>RAW Images</source>
        <translation>RAW-изображения</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Показать параметры</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Выберите файл</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Выберите файлы</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Скрыть параметры</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Отменено пользователем</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 уже существует.
Заменить его?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>По возрастанию</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>По убыванию</translation>
    </message>
    <message>
        <source>LookIn</source>
        <translation>В папке:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Формат</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Переименовать</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Показывать &amp;скрытые файлы</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Новая папка</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Сортировка</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Файл не найден.
Проверьте, правильно ли указано имя файла.</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Слои</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Цветовое пространство</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Глубина цвета</translation>
    </message>
    <message>
        <source>Ombri Info</source>
        <comment>Attention</comment>
        <translation>Данные OMBRI</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>Внимание! Будут потеряны данные:</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Ошибка чтения!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Ошибка позиционирования!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Ошибка записи!</translation>
    </message>
    <message>
        <source>Unsupported bitmap header!</source>
        <translation>Неподдерживаемый заголовок BMP!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Неподдерживаемое цветовое пространство!</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Не удаётся открыть файл</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>Изображение слишком большое!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Неподдерживаемая глубина цвета!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>The %1 metadata is too large for a JPEG file and was not saved.</source>
        <translation>Метаданные %1 слишком велики для файла JPEG и не были сохранены.</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Неизвестное исключение</translation>
    </message>
    <message>
        <source>Too many scans in the JPEG data!</source>
        <translation>Слишком много проходов в данных JPEG!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Не удаётся создать структуру файла JPEG!</translation>
    </message>
    <message>
        <source>JPEG data ends before the last row!</source>
        <translation>Данные JPEG заканчиваются раньше последней строки!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Ошибка CRC!</translation>
    </message>
    <message>
        <source>Image data ends before the last row!</source>
        <translation>Данные изображения заканчиваются раньше последней строки!</translation>
    </message>
    <message>
        <source>Missing 'IDAT' chunk!</source>
        <translation>Отсутствует блок 'IDAT'!</translation>
    </message>
    <message>
        <source>Missing 'IEND' chunk!</source>
        <translation>Отсутствует блок 'IEND'!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Файл повреждён!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>Ширина изображения равна нулю!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>Высота изображения равна нулю!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Недопустимая глубина цвета!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Недопустимый тип цвета!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Неизвестный метод сжатия!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Неизвестный метод фильтрации!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Неизвестный метод чересстрочности!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Недопустимый размер палитры!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Неизвестный метод сжатия профиля!</translation>
    </message>
    <message>
        <source>Can not compress the color profile!</source>
        <translation>Не удаётся сжать цветовой профиль!</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Неверный формат файла</translation>
    </message>
    <message>
        <source>The image cannot be converted to the colour space of this format</source>
        <translation>Изображение нельзя преобразовать в цветовое пространство этого формата</translation>
    </message>
    <message>
        <source>Unsupported file</source>
        <translation>Неподдерживаемый файл</translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation>Не удаётся создать структуру файла DNG!</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Неподдерживаемое сжатие: %1</translation>
    </message>
    <message>
        <source>Can not create OrfFileStruct!</source>
        <translation>Не удаётся создать структуру файла ORF!</translation>
    </message>
    <message>
        <source>Can not create PefFileStruct!</source>
        <translation>Не удаётся создать структуру файла PEF!</translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation>Не удаётся создать структуру файла RAF!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Неверный тег!</translation>
    </message>
    <message>
        <source>Unsupported file: no colour filter pattern</source>
        <translation>Неподдерживаемый файл: нет шаблона цветового фильтра</translation>
    </message>
    <message>
        <source>Can not create Rw2FileStruct!</source>
        <translation>Не удаётся создать структуру файла RW2!</translation>
    </message>
    <message>
        <source>Unsupported compression</source>
        <translation>Неподдерживаемое сжатие</translation>
    </message>
    <message>
        <source>Can not create SrwFileStruct!</source>
        <translation>Не удаётся создать структуру файла SRW!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Чтение за пределами файла!</translation>
    </message>
    <message>
        <source>The file %1 is read-only.</source>
        <translation>Файл %1 доступен только для чтения.</translation>
    </message>
    <message>
        <source>Camera raw files (%1) cannot be opened yet</source>
        <translation>Файлы RAW (%1) пока не открываются</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Файл последовательного доступа!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Не удаётся создать структуру файла TIFF!</translation>
    </message>
    <message>
        <source>Unsupported sample format!</source>
        <translation>Неподдерживаемый формат отсчётов!</translation>
    </message>
    <message>
        <source>Unsupported predictor!</source>
        <translation>Неподдерживаемый предиктор!</translation>
    </message>
    <message>
        <source>Can not write the color profile!</source>
        <translation>Не удаётся записать цветовой профиль!</translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, the limit of TIFF!</source>
        <translation>Файл превысил бы 4 ГиБ — предел формата TIFF!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Неверный тег TIFF!</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>После</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>До</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Открыть...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Сохранить...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Печать...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Выполнить</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>— &amp;справка...</translation>
    </message>
    <message>
        <source>OMBRI web-site</source>
        <translation>Веб-сайт OMBRI</translation>
    </message>
    <message>
        <source>About OMBRI</source>
        <translation>О программе OMBRI</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Настройки...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выйти из</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Перейти на домашнюю страницу %1</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Пакетная обработка...</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>Уведомления</translation>
    </message>
    <message>
        <source>HINT_Notifications</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Уведомления&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Открывает панель уведомлений с последними новостями о программе.</translation>
    </message>
</context>
<context>
    <name>Ombri::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Вписать</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Навигатор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Здесь можно перемещаться по изображению и менять масштаб. Рамка показывает часть изображения, видимую сейчас в окне изображения. Перетащите рамку, чтобы увидеть другие части. Для изменения масштаба используйте ползунок или кнопки &lt;b&gt;+&lt;/b&gt; и &lt;b&gt;-&lt;/b&gt;. В раскрывающемся меню — часто используемые значения масштаба.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Навигатор</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Увеличить</translation>
    </message>
</context>
<context>
    <name>Ombri::GPU::GPUWidget</name>
    <message>
        <source>Please send the newest log file (Ombri_N.log, the one with the highest number N) from %1 to support@clarifex.example.</source>
        <translation>Отправьте, пожалуйста, самый новый файл журнала (Ombri_N.log с наибольшим номером N) из %1 по адресу support@clarifex.example.</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Графический 3D-ускоритель не найден.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>Видеокарта &lt;%1&gt; не поддерживает нужные возможности:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Слишком малый размер текстуры: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Недостаточно стадий смешивания: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Неподдерживаемый формат текстуры: %1
</translation>
    </message>
</context>
<context>
    <name>Ombri::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Поделиться в %1</translation>
    </message>
    <message>
        <source>You've signed in as </source>
        <translation>Вы вошли как </translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Папка загрузки</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Новый альбом</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Выберите альбом:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Публиковать от имени </translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>Программе нужен доступ к вашим фотоальбомам и разрешение на публикацию, чтобы загружать фотографии от вашего имени</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr. Flickr is a trademark of its owner.</source>
        <translation>Этот продукт использует Flickr API, но не одобрен и не сертифицирован Flickr. Flickr — товарный знак его владельца.</translation>
    </message>
    <message>
        <source>Publishing</source>
        <translation>Публикация</translation>
    </message>
    <message>
        <source>Publishing is not available while the program runs as root.</source>
        <translation>Публикация недоступна, пока программа запущена от имени root.</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Создано в </translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Публикация в %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Подготовка изображения...</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Произошла ошибка!</translation>
    </message>
    <message>
        <source>Press 'Login' to log in %1</source>
        <translation>Нажмите «Войти», чтобы войти в %1</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Напишите что-нибудь:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Загрузка...</translation>
    </message>
    <message>
        <source>Image published. Press 'Show' to check it out</source>
        <translation>Изображение опубликовано. Нажмите «Показать», чтобы посмотреть</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Соединение...</translation>
    </message>
    <message>
        <source>The dialog is closed</source>
        <translation>Окно закрыто</translation>
    </message>
    <message>
        <source>The address of the %1 service is not an https address</source>
        <translation>Адрес сервиса %1 — не https-адрес</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Выберите блог:</translation>
    </message>
</context>
<context>
    <name>OmbriFileDialogClass</name>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Вперёд</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>На уровень вверх</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Новая папка</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Список</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Таблица</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Миниатюры</translation>
    </message>
</context>
<context>
    <name>OmbriFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>Match OS X Finder</comment>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Дата изменения</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Свойства изображения</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>Недавние файлы</translation>
    </message>
</context>
<context>
    <name>PrintDlgClass</name>
    <message>
        <source>cm</source>
        <translation>см</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>дюймы</translation>
    </message>
</context>
<context>
    <name>PrintFiler</name>
    <message>
        <source>cm</source>
        <translation>см</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>in</source>
        <translation>дюйм</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>Принтер не найден</translation>
    </message>
    <message>
        <source>Printing was cancelled.</source>
        <translation>Печать отменена.</translation>
    </message>
    <message>
        <source>The printed image is smaller than one printer dot.</source>
        <translation>Печатаемое изображение меньше одной точки принтера.</translation>
    </message>
    <message>
        <source>The printer refused a new sheet.</source>
        <translation>Принтер отказался начать новый лист.</translation>
    </message>
    <message>
        <source>No valid printer.</source>
        <translation>Нет подходящего принтера.</translation>
    </message>
    <message>
        <source>No file to print into.</source>
        <translation>Нет файла для печати.</translation>
    </message>
    <message>
        <source>The file cannot be written: %1</source>
        <translation>Не удаётся записать файл: %1</translation>
    </message>
    <message>
        <source>The printer cannot be opened for painting.</source>
        <translation>Не удаётся открыть принтер для рисования.</translation>
    </message>
    <message>
        <source>Printing failed.</source>
        <translation>Ошибка печати.</translation>
    </message>
    <message>
        <source>Sheets already sent to the printer: %1</source>
        <translation>Листов уже отправлено на принтер: %1</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Печать</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Print</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Копий</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Альбомная</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Книжная</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ориентация</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Макет страницы</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Сбросить поля</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>По размеру страницы</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>см</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>дюймы</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Рамка</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> см</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Цвет фона</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Копий на странице</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>По горизонтали</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>По вертикали</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Интервал</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Страница</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Страницы</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>Поля для склейки</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Номера страниц</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Линии разреза</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Плакат</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Печать...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Are you sure you want to delete '%1'?</source>
        <translation>Вы действительно хотите удалить «%1»?</translation>
    </message>
    <message>
        <source>Delete the folder %1 and everything in it?</source>
        <translation>Удалить папку %1 со всем содержимым?</translation>
    </message>
    <message>
        <source>Could not delete %1.</source>
        <translation>Не удалось удалить %1.</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Новая папка</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>%1 TB</source>
        <translation>%1 ТБ</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 ГБ</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 МБ</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 байт</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 КБ</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>&amp;Don't save</source>
        <translation>&amp;Не сохранять</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Сохранить изменения?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Сохранить изменения в %1?</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>Пиксели</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Дюймы</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Сантиметры</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Миллиметры</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Пункты</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Пики</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Проценты</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Сжатие (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Обратный порядок строк</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Качество</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Чересстрочно</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Сжатие</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Сжатие</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>LZW</source>
        <translation>LZW</translation>
    </message>
    <message>
        <source>Pack bits</source>
        <translation>PackBits</translation>
    </message>
    <message>
        <source>Deflate</source>
        <translation>Deflate</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>Division</source>
        <translation>Разбиение</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Целиком</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>Полосами</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>Плитками</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Строк в полосе</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Ширина плитки</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Высота плитки</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Порядок байтов</translation>
    </message>
    <message>
        <source>Intel (LSB)</source>
        <translation>Intel (LSB)</translation>
    </message>
    <message>
        <source>Motorola (MSB)</source>
        <translation>Motorola (MSB)</translation>
    </message>
    <message>
        <source>Pixel order</source>
        <translation>Порядок пикселей</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Чередование (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>По каналам (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Слои</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Качество JPEG</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Заливка фигуры</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Цвет обводки</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Цвет шрифта</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Текущий цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по образцу, чтобы выбрать другой цвет.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Дизеринг</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Выровнять по слою</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Поворот </translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Сгладить</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>По умолчанию</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Вкладки или разделённый вид</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Поменять виды местами в разделённом режиме</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Выбрать цвет фона окна</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Crop Tool</source>
        <translation>Кадрирование</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Рука</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Масштаб</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Вопрос, предупреждение или сообщение</translation>
    </message>
</context>
<context>
    <name>compileprogressuiClass</name>
    <message>
        <source>Compilation Progress</source>
        <translation>Ход компиляции</translation>
    </message>
    <message>
        <source>Preparing for GPU acceleration...</source>
        <translation>Подготовка к ускорению на GPU...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>Прервать обработку? Вы уверены?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Обработка прерывается, подождите...</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Публикация</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Надпись</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Новый альбом</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Загрузить</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показать</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
</TS>
